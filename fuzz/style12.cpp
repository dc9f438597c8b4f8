// Text from the chess server: the bytes as lines through the line tracker, and
// every whole line that could be a board line through the style-12 reader and
// what the game takes from its previous-move field.
#include "server/style12.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "server/line_tracker.h"

namespace {

using namespace vantrell;
using vantrell::fuzz::check;

void checkBoardLine(std::string_view line) {
    BoardLine board;
    if (!parseStyle12(line, board)) return;
    check(board.sideToMove == White || board.sideToMove == Black, "a board line without a side");
    check(board.doublePushFile >= -1 && board.doublePushFile <= 7, "a double push off the board");
    Move move;
    PieceKind promotion = NoKind;
    if (previousMoveOf(board.previousMove, board.sideToMove, move, promotion)) {
        check(onBoard(move.fromFile, move.fromRow) && onBoard(move.toFile, move.toRow),
              "a previous move off the board:", board.previousMove);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 8192) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // The input as one line, as the reader is handed it.
    checkBoardLine(text);

    // The input as the server's stream.
    LineTracker lines;
    for (const char c : text) {
        lines.take(c);
        check(lines.text().size() <= LineTracker::maxLineLength, "a line longer than is kept");
        if (lines.lineJustEnded()) {
            const std::string_view line = lines.lastLine();
            check(line.size() <= LineTracker::maxLineLength, "a line longer than is kept");
            if (line.starts_with("<12> ")) checkBoardLine(line);
            (void)LineTracker::isChatLine(line);
            (void)LineTracker::isGameEnd(line, -1);
            (void)LineTracker::isGameEnd(line, 42);
        }
    }
    return 0;
}
