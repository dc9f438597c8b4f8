// What a local game tells the person besides the board and the think rows: the
// computer's last move on row 22 and how the game ended on row 25, both from
// column 44. The think rows end at row 21 and the move prompt is cleared after
// each move, so these cells are free when the lines are written; the next think
// blanks row 22 again.
#pragma once

#include <string_view>

namespace vantrell {

class Console;

constexpr int noticeColumn = 44;
constexpr int computerMoveLine = 22;
constexpr int gameEndLine = 25;

// "Computer: Nf3", or "Book: e4" for a move from the opening book.
void showComputerMove(Console& con, std::string_view notation, bool fromBook);

// The outcome ("Checkmate, you win.") followed by what the next key does, cut at
// the screen's right edge.
void showGameEnd(Console& con, std::string_view outcome);

}  // namespace vantrell
