// The numbered game record files and gamenum.txt.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "board/types.h"

namespace vantrell {

struct RecordState {
    std::uint8_t gameNumber = 0;
    std::string gameRecord;  // White's entry waiting for Black's
    Color lastRecordedColor = NoColor;
    bool numberSaveFailed = false;  // gamenum.txt could not be written in this run
    // The game number whose file this run has opened (and written into
    // gamenum.txt then); -1 before the first.
    int openedNumber = -1;
    // The numbers of the game files written in this run, each once, in the order
    // of their first line.
    std::vector<std::uint8_t> filesWritten;
    // The numbers of the games whose start position was saved beside the record.
    std::vector<std::uint8_t> startsSaved;
};

// Thrown when a game record file cannot be created, opened, written or closed;
// the program ends with a one-line report and a non-zero exit code.
class RecordIoError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads gamenum.txt into gameNumber (0 when missing or unreadable). False, with
// error set to "gamenum.txt: " and the reason, when something is there that is
// not read: no regular file (a pipe would hold the program up, a device fill
// its memory), a file too large for a number, a file that cannot be opened.
bool readGameNumber(RecordState& record, std::string* error = nullptr);

// Appends one CR LF line to "game." + gameNumber, creating the file if needed,
// and notes the number in filesWritten. The first line of a game number also
// writes gamenum.txt, so that a run stopped in the middle of a game leaves the
// number of the file it opened.
void appendRecordLine(RecordState& record, std::string_view text);

// The name of a game's record file: "game." + number.
std::string gameFileName(std::uint8_t number);

// The file beside a game's record that holds the position its game started
// from when that was not the standard array: "game." + number + ".fen".
std::string startFileName(std::uint8_t number);

// Writes fen and a line end into the start file of gameNumber, replacing what it
// held. False (with error set to a line that names the file and the reason)
// when it cannot be written.
bool saveStartPosition(const RecordState& record, std::string_view fen, std::string* error);

// One line on the game files a run wrote in folder ("~/" standing for home when
// folder lies in it): "Game 7 saved in ~/games/game.7", or for several
// "Games saved in ~/games: game.7, game.8". A game whose start was saved beside
// its record adds where ("game.7 (its start in game.7.fen)"). Empty when none was
// written.
std::string savedGamesLine(const std::vector<std::uint8_t>& numbers, const std::string& folder,
                           const std::string& home,
                           const std::vector<std::uint8_t>& startsSaved = {});

// Writes gameNumber into a new gamenum.txt; false (with error set to a line that
// names the file and the reason) when it cannot be written.
bool saveGameNumber(const RecordState& record, std::string* error);

// Whether the next game's record can be written in the current folder: gamenum.txt
// can be rewritten, and the game file after the one it names can be appended to or
// created. Found out without changing anything: a game file made to try it is
// removed again and gamenum.txt keeps its bytes. False, with error set to a line
// that names the folder and the file that fails, when a game would stop on it.
bool recordFilesWritable(std::string* error);

// Keeps White's entry until Black's arrives, then writes the full-move line.
// While White's entry waits, a SIGTERM, SIGINT or SIGHUP writes it before the
// program ends.
void recordHalfMove(RecordState& record, std::string_view entry, Color color);

}  // namespace vantrell
