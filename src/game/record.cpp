// The game record files: gamenum.txt with the number of the last game file, and
// "game.N" with one CR LF line per full move. Both live in the current directory.
#include "game/record.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vantrell {
namespace {

constexpr const char* gameNumberFile = "gamenum.txt";

// The number written in gamenum.txt's text, or 0 when the text is not a number.
// Only its low 8 bits count, so 256 reads as 0 and -1 as 255.
std::uint8_t parseGameNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    const std::size_t digitsStart = i;
    unsigned long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = (value * 10 + static_cast<unsigned long>(text[i] - '0')) & 0xFFFFu;
    }
    if (i == digitsStart) return 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i != text.size()) return 0;
    if (negative) value = 0x10000u - value;
    return static_cast<std::uint8_t>(value & 0xFFu);
}

// Whether the file can be written the way the record routines write it, tried
// without changing it: an existing file is opened for appending and closed with
// nothing written, a missing one is created and removed again. reason says why not.
bool canWriteFile(const std::string& name, std::string& reason) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    const fs::file_status status = fs::status(name, ignored);
    if (fs::is_directory(status)) {
        reason = name + " is a folder";
        return false;
    }
    if (fs::exists(status)) {
        // A pipe would hold the program up for good; a device such as /dev/null is fine.
        if (!fs::is_regular_file(status) && !fs::is_character_file(status)) {
            reason = name + " is not a file";
            return false;
        }
        errno = 0;
        std::FILE* file = std::fopen(name.c_str(), "ab");
        if (file == nullptr) {
            reason = name + ": " + std::strerror(errno);
            return false;
        }
        std::fclose(file);
        return true;
    }
    errno = 0;
    std::FILE* file = std::fopen(name.c_str(), "wbx");  // only if it is still not there
    if (file == nullptr) {
        // Made in the meantime, or a link to a file yet to be made: the game's own
        // write will tell.
        if (errno == EEXIST) return true;
        reason = name + ": " + std::strerror(errno);
        return false;
    }
    std::fclose(file);
    std::remove(name.c_str());
    return true;
}

}  // namespace

std::string gameFileName(std::uint8_t number) {
    return "game." + std::to_string(number);
}

std::string startFileName(std::uint8_t number) {
    return gameFileName(number) + ".fen";
}

bool saveStartPosition(const RecordState& record, std::string_view fen, std::string& error) {
    const std::string name = startFileName(record.gameNumber);
    errno = 0;
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot write " + name + ": " + std::strerror(errno);
        return false;
    }
    errno = 0;
    const bool written = std::fwrite(fen.data(), 1, fen.size(), file) == fen.size() &&
                         std::fputc('\n', file) != EOF && std::fflush(file) == 0;
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (written && closed) return true;
    const int code = writeErrno != 0 ? writeErrno : errno;
    error = "cannot write " + name + ": " + (code != 0 ? std::strerror(code) : "write failed");
    return false;
}

std::string savedGamesLine(const std::vector<std::uint8_t>& numbers, const std::string& folder,
                           const std::string& home, const std::vector<std::uint8_t>& startsSaved) {
    if (numbers.empty()) return {};
    std::string shown = folder;
    if (!home.empty() && home != "/") {
        std::string prefix = home;
        if (prefix.back() != '/') prefix += '/';
        if (folder == home || folder + "/" == prefix) {
            shown = "~";
        } else if (folder.compare(0, prefix.size(), prefix) == 0) {
            shown = "~/" + folder.substr(prefix.size());
        }
    }
    const auto withStart = [&](std::uint8_t number) {
        const bool saved =
            std::find(startsSaved.begin(), startsSaved.end(), number) != startsSaved.end();
        return gameFileName(number) +
               (saved ? " (its start in " + startFileName(number) + ")" : std::string());
    };
    if (numbers.size() == 1) {
        return "Game " + std::to_string(numbers[0]) + " saved in " + shown + "/" +
               withStart(numbers[0]);
    }
    std::string line = "Games saved in " + shown + ":";
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        line += (i == 0 ? " " : ", ") + withStart(numbers[i]);
    }
    return line;
}

// Tries gamenum.txt and the game file the next game would write, leaving both as
// they were.
bool recordFilesWritable(std::string& error) {
    RecordState next;
    readGameNumber(next);
    ++next.gameNumber;
    std::string reason;
    if (canWriteFile(gameNumberFile, reason) &&
        canWriteFile(gameFileName(next.gameNumber), reason)) {
        return true;
    }
    std::error_code unknown;
    const std::filesystem::path folder = std::filesystem::current_path(unknown);
    error = "cannot write the game records in " + (unknown ? std::string(".") : folder.string()) +
            " (" + reason + "); start the program in a folder where it can write.";
    return false;
}

// Sets gameNumber from gamenum.txt; a missing or unreadable file gives 0.
void readGameNumber(RecordState& record) {
    std::ifstream in(gameNumberFile, std::ios::binary);
    if (!in) {
        record.gameNumber = 0;
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    record.gameNumber = in.bad() ? 0 : parseGameNumber(text.str());
}

// Appends text and CR LF to the current game file, creating it when it does not
// exist yet; throws RecordIoError when the file cannot be opened, written or closed.
void appendRecordLine(RecordState& record, std::string_view text) {
    const std::string name = gameFileName(record.gameNumber);
    errno = 0;
    std::FILE* file = std::fopen(name.c_str(), "ab");
    if (file == nullptr) {
        throw RecordIoError("cannot open game record " + name + ": " + std::strerror(errno));
    }
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() &&
                         std::fwrite("\r\n", 1, 2, file) == 2 && std::fflush(file) == 0;
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        const int code = writeErrno != 0 ? writeErrno : errno;
        throw RecordIoError("cannot write game record " + name + ": " +
                            (code != 0 ? std::strerror(code) : "write failed"));
    }
    auto& files = record.filesWritten;
    if (std::find(files.begin(), files.end(), record.gameNumber) == files.end()) {
        files.push_back(record.gameNumber);
    }
}

// Writes gameNumber in decimal, without a line end, into a new gamenum.txt.
bool saveGameNumber(const RecordState& record, std::string& error) {
    errno = 0;
    std::FILE* file = std::fopen(gameNumberFile, "wb");
    if (file == nullptr) {
        error = std::string("cannot write ") + gameNumberFile + ": " + std::strerror(errno);
        return false;
    }
    const std::string text = std::to_string(record.gameNumber);
    errno = 0;
    const bool written =
        std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (written && closed) return true;
    const int code = writeErrno != 0 ? writeErrno : errno;
    error = std::string("cannot write ") + gameNumberFile + ": " +
            (code != 0 ? std::strerror(code) : "write failed");
    return false;
}

// Keeps a White entry until Black's arrives; a Black entry writes the full-move
// line (starting with a space when there was no White entry) and empties it.
void recordHalfMove(RecordState& r, std::string_view entry, Color color) {
    r.lastRecordedColor = color;
    if (color == White) {
        r.gameRecord.assign(entry);
        return;
    }
    if (color != Black) return;
    std::string line = r.gameRecord;
    line += ' ';
    line.append(entry);
    r.gameRecord.clear();
    appendRecordLine(r, line);
}

}  // namespace vantrell
