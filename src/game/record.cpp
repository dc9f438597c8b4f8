// The game record files: gamenum.txt with the number of the last game file, and
// "game.N" with one CR LF line per full move. Both live in the current directory.
#include "game/record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "board/error_text.h"
#include "board/input_file.h"
#include "board/text_space.h"
#include "game/record_guard.h"

namespace vantrell {
namespace {

constexpr const char* gameNumberFile = "gamenum.txt";
// gamenum.txt holds a number of a few digits; a larger file is no gamenum.txt.
constexpr std::size_t maxGameNumberBytes = 4096;
constexpr const char* linkRefusal = " is a link: records are not written through links";

// The number written in gamenum.txt's text, or 0 when the text is not a number.
// Only its low 8 bits count, so 256 reads as 0 and -1 as 255.
std::uint8_t parseGameNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    const std::size_t digitsStart = i;
    unsigned long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = (value * 10 + static_cast<unsigned long>(text[i] - '0')) & 0xFFFFu;
    }
    if (i == digitsStart) return 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    if (i != text.size()) return 0;
    if (negative) value = 0x10000u - value;
    return static_cast<std::uint8_t>(value & 0xFFu);
}

// Whether the file can be written the way the record routines write it, tried
// without changing it: an existing file is opened for appending and closed with
// nothing written, a missing one is created and removed again. reason says why not.
bool canWriteFile(const std::string& name, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    if (fs::is_symlink(fs::symlink_status(name, ignored))) {
        setError(error, name + linkRefusal);
        return false;
    }
    const fs::file_status status = fs::status(name, ignored);
    if (fs::is_directory(status)) {
        setError(error, name + " is a folder");
        return false;
    }
    if (fs::exists(status)) {
        // A pipe would hold the program up for good; a device such as /dev/null is fine.
        if (!fs::is_regular_file(status) && !fs::is_character_file(status)) {
            setError(error, name + " is not a file");
            return false;
        }
        errno = 0;
        std::FILE* file = std::fopen(name.c_str(), "ab");
        if (file == nullptr) {
            setError(error, name + ": " + std::strerror(errno));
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
        setError(error, name + ": " + std::strerror(errno));
        return false;
    }
    std::fclose(file);
    std::remove(name.c_str());
    return true;
}

// Opens a record file for writing without following a link (a game.N or
// gamenum.txt that links elsewhere would have the game written into, or the
// number written over, whatever it points at) and without blocking on a pipe.
// Only a regular file or a character device (/dev/null) is written to. Returns
// the stream, or nullptr with reason set to the file's name and why.
std::FILE* openRecordFile(const std::string& name, bool append, std::string* error) {
    const int mode =
        O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    errno = 0;
    const int fd = ::open(name.c_str(), mode, 0666);
    if (fd < 0) {
        const int code = errno;
        setError(error, code == ELOOP ? name + linkRefusal : name + ": " + std::strerror(code));
        return nullptr;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !(S_ISREG(status.st_mode) || S_ISCHR(status.st_mode))) {
        ::close(fd);
        setError(error, name + " is not a file");
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, append ? "ab" : "wb");
    if (file == nullptr) {
        setError(error, name + ": " + std::strerror(errno));
        ::close(fd);
    }
    return file;
}

}  // namespace

std::string gameFileName(std::uint8_t number) {
    return "game." + std::to_string(number);
}

std::string startFileName(std::uint8_t number) {
    return gameFileName(number) + ".fen";
}

bool saveStartPosition(const RecordState& record, std::string_view fen, std::string* error) {
    const std::string name = startFileName(record.gameNumber);
    std::string reason;
    std::FILE* file = openRecordFile(name, false, &reason);
    if (file == nullptr) {
        setError(error, "cannot write " + reason);
        return false;
    }
    errno = 0;
    const bool written = std::fwrite(fen.data(), 1, fen.size(), file) == fen.size() &&
                         std::fputc('\n', file) != EOF && std::fflush(file) == 0;
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (written && closed) return true;
    const int code = writeErrno != 0 ? writeErrno : errno;
    setError(error,
             "cannot write " + name + ": " + (code != 0 ? std::strerror(code) : "write failed"));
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
bool recordFilesWritable(std::string* error) {
    std::error_code unknown;
    const std::filesystem::path folder = std::filesystem::current_path(unknown);
    const std::string folderName = unknown ? std::string(".") : folder.string();
    RecordState next;
    std::string reason;
    if (canWriteFile(gameNumberFile, &reason) && readGameNumber(next, &reason) &&
        canWriteFile(gameFileName(static_cast<std::uint8_t>(next.gameNumber + 1)), &reason)) {
        return true;
    }
    setError(error, "cannot write the game records in " + folderName + " (" + reason +
                        "); start the program in a folder where it can write.");
    return false;
}

// Sets gameNumber from gamenum.txt; a missing or unreadable file gives 0.
bool readGameNumber(RecordState& record, std::string* error) {
    record.gameNumber = 0;
    std::string text;
    std::string reason;
    switch (readInputFile(gameNumberFile, maxGameNumberBytes, text, &reason)) {
        case InputFileResult::Missing:
            return true;
        case InputFileResult::Refused:
            setError(error, std::string(gameNumberFile) + ": " + reason);
            return false;
        case InputFileResult::Read:
            break;
    }
    record.gameNumber = parseGameNumber(text);
    return true;
}

// Appends text and CR LF to the current game file, creating it when it does not
// exist yet; throws RecordIoError when the file cannot be opened, written or closed.
void appendRecordLine(RecordState& record, std::string_view text) {
    const std::string name = gameFileName(record.gameNumber);
    // The line and the waiting entry it replaces go together: a signal now
    // would write that entry a second time.
    const record_guard::HoldSignals hold;
    record_guard::forget();
    std::string reason;
    std::FILE* file = openRecordFile(name, true, &reason);
    if (file == nullptr) throw RecordIoError("cannot open game record " + reason);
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
    if (record.openedNumber != record.gameNumber) {
        // A failure here is told at the game's end, when the number is written again.
        saveGameNumber(record, nullptr);
        record.openedNumber = record.gameNumber;
    }
    auto& files = record.filesWritten;
    if (std::find(files.begin(), files.end(), record.gameNumber) == files.end()) {
        files.push_back(record.gameNumber);
    }
}

// Writes gameNumber in decimal, without a line end, into a new gamenum.txt.
bool saveGameNumber(const RecordState& record, std::string* error) {
    std::string reason;
    std::FILE* file = openRecordFile(gameNumberFile, false, &reason);
    if (file == nullptr) {
        setError(error, "cannot write " + reason);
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
    setError(error, std::string("cannot write ") + gameNumberFile + ": " +
                        (code != 0 ? std::strerror(code) : "write failed"));
    return false;
}

// Keeps a White entry until Black's arrives; a Black entry writes the full-move
// line (starting with a space when there was no White entry) and empties it.
void recordHalfMove(RecordState& r, std::string_view entry, Color color) {
    r.lastRecordedColor = color;
    if (color == White) {
        r.gameRecord.assign(entry);
        record_guard::keep(gameFileName(r.gameNumber), r.gameRecord, r.gameNumber,
                           r.openedNumber != r.gameNumber);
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
