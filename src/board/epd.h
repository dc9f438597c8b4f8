// Test-suite positions: one problem per line of an EPD file, with the best moves
// of its "bm" operation.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/position.h"

namespace vantrell {

constexpr int maxBestMoves = 10;
constexpr std::size_t bestMoveWidth = 10;  // characters kept of each best move

using BestMoves = std::array<std::string, maxBestMoves + 1>;  // [1..10]

// One problem as read from its line, before it goes onto the live board.
struct EpdProblem {
    Position position;  // board, side to move, castling and en-passant state
    BestMoves bestMoves{};
    std::string id;  // the "id" operand, when the line has one
    int lineNumber = 0;
};

// The suite being run: its file stays open from the first problem to the last.
struct EpdState {
    std::shared_ptr<std::istream> epdFile;
    std::string fileName;  // the name the suite was opened under
    int linesRead = 0;
    // The next problem, read ahead so that the last one is known when it is loaded.
    bool nextReady = false;
    EpdProblem next;
    // Line and id of the problem on the board now.
    int problemLine = 0;
    std::string problemId;
    // Messages for the person: lines skipped, a suite that cannot be run. The
    // program shows them and empties the list.
    std::vector<std::string> notices;
};

// Reads problem k of the suite file (single), or the next problem of a whole-suite
// run, into problem, and notes its line and id. The file is closed (epdFile is
// null) after the last problem of the run. Returns false, with a notice, when no
// problem could be read: the file cannot be opened, the problem does not exist or
// the suite holds no usable line.
// numberText, when given, is problem k as the person wrote it, for the notice.
bool readSuiteProblem(EpdState& s, const std::string& fileName, int k, bool single,
                      EpdProblem& problem, std::string_view numberText = {});

// Reads the problem on one suite line. Returns false with a one-line reason when
// the line cannot be used (the position fields, or a missing or unended "bm").
bool parseProblemLine(std::string_view line, EpdProblem& out, std::string* error);

}  // namespace vantrell
