// server.login: the handle and password that chess-server mode logs in with by
// itself, kept beside server.cfg. Like a .netrc, it must be readable by its
// owner only; the password is never shown nor written anywhere.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vantrell {

struct ServerLogIn {
    std::string handle;
    std::string password;
};

constexpr const char* serverLogInFileName = "server.login";

// Reads folder/server.login: the handle on its first line, the password on its
// second (CR LF or LF line ends). Without the file, out is left empty and the
// result is true. False, with a one-line reason, when the file is there but
// cannot be used: others than its owner may read or write it, it belongs to
// another user, it cannot be read, or a line is missing.
bool loadServerLogIn(const std::filesystem::path& folder, std::optional<ServerLogIn>& out,
                     std::string* error);

}  // namespace vantrell
