// server.cfg: the serial port the modem is on, the line speed, the number to
// dial and the rating formula, as twenty lines of caption and value.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "serial/serial_types.h"
#include "server/server_login.h"

namespace vantrell {

struct ServerConfig {
    SerialPortId serverPort = Com1;
    BaudIndex serverBaud = 0;  // 110 baud
    std::string phoneNumber;
    std::string ratingFormula;
    // From server.login beside server.cfg: the program then logs in by itself and
    // dials again after a lost line.
    std::optional<ServerLogIn> logIn;
};

// The settings the text of a server.cfg gives, starting from the defaults: line
// 2 the port ("1".."3"), line 4 the speed (one of the twelve rates, exactly),
// line 6 the number, line 20 the formula (both kept whole, however long); lines
// end with CR LF (or LF), a Ctrl-Z ends the text, a missing line reads as empty,
// nothing after line 20 is read.
ServerConfig parseServerConfig(std::string_view text);

// Reads folder/server.cfg. False, with a one-line reason naming the file and the
// folder, when it is missing or cannot be read; out is then unchanged.
bool loadServerConfig(const std::filesystem::path& folder, ServerConfig& out, std::string* error);

}  // namespace vantrell
