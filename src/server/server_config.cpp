// server.cfg: twenty lines of caption and value, read purely by line position.
#include "server/server_config.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "board/error_text.h"
#include "board/input_file.h"

namespace vantrell {

namespace {

constexpr const char* configFileName = "server.cfg";
constexpr int configLines = 20;
constexpr char endOfFile = '\x1A';  // Ctrl-Z
// Twenty lines of 255 characters come to some 5 kB; a larger file is no server.cfg.
constexpr std::size_t maxConfigBytes = 64u << 10;

// The twelve line speeds in the order of their BaudIndex.
constexpr std::array<std::string_view, baudIndexCount> speedTexts = {
    "110",  "150",  "300",   "600",   "1200",  "2400",
    "4800", "9600", "19200", "38400", "57600", "115200"};

// Returns the next line of text from at on (without its LF or CR LF) and moves at
// past its line end; an empty view once the text is used up.
std::string_view nextLine(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    const std::size_t end = text.find('\n', start);
    std::size_t stop = end == std::string_view::npos ? text.size() : end;
    at = end == std::string_view::npos ? text.size() : end + 1;
    if (stop > start && text[stop - 1] == '\r') --stop;
    return text.substr(start, stop - start);
}

// Returns the folder as the error text names it: absolute, so that "." tells
// the reader where the program looked.
std::string folderName(const std::filesystem::path& folder) {
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, ignored);
    std::string name = (absolute.empty() ? folder : absolute.lexically_normal()).string();
    if (name.size() > 1 && name.back() == '/') name.pop_back();
    return name;
}

}  // namespace

ServerConfig parseServerConfig(std::string_view text) {
    ServerConfig config;
    // A Ctrl-Z ends the file as DOS editors leave it.
    if (const std::size_t eof = text.find(endOfFile); eof != std::string_view::npos) {
        text = text.substr(0, eof);
    }
    std::size_t at = 0;
    for (int number = 1; number <= configLines; ++number) {
        // A line the file no longer has reads as empty.
        const std::string_view line = nextLine(text, at);
        switch (number) {
            case 2:
                if (line == "1") config.serverPort = Com1;
                if (line == "2") config.serverPort = Com2;
                if (line == "3") config.serverPort = Com3;
                break;
            case 4:
                for (std::size_t i = 0; i < speedTexts.size(); ++i) {
                    if (line == speedTexts[i]) config.serverBaud = static_cast<BaudIndex>(i);
                }
                break;
            case 6:
                config.phoneNumber.assign(line);
                break;
            case 20:
                config.ratingFormula.assign(line);
                break;
            default:
                break;  // captions and the reserved values
        }
    }
    return config;
}

bool loadServerConfig(const std::filesystem::path& folder, ServerConfig& out, std::string* error) {
    const std::filesystem::path file = folder / configFileName;
    std::string text;
    std::string reason;
    switch (readInputFile(file.string(), maxConfigBytes, text, &reason)) {
        case InputFileResult::Missing:
            reason = std::strerror(ENOENT);
            break;
        case InputFileResult::Refused:
            break;
        case InputFileResult::Read:
            out = parseServerConfig(text);
            return true;
    }
    setError(error, std::string("cannot read ") + configFileName + " in " + folderName(folder) +
                        ": " + reason);
    return false;
}

}  // namespace vantrell
