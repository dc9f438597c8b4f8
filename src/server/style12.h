// The style-12 board line: one line per position of a game, "<12> " followed by
// the board, the side to move, the clocks, the account's relation to the game and
// the move just played.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "board/types.h"

namespace vantrell {

struct BoardLine {
    // The eight ranks from rank 8 down, files a to h, as the line gives them.
    std::array<std::array<char, 8>, 8> ranks{};
    Color sideToMove = White;
    int doublePushFile = -1;  // 0..7, or -1
    int gameNumber = 0;
    std::string whiteName;
    std::string blackName;
    int relation = 0;  // 1: the account is to move
    int initialMinutes = 0;
    int incrementSeconds = 0;
    int whiteClock = 0;  // seconds left
    int blackClock = 0;
    int moveNumber = 0;
    std::string previousMove;  // as sent: "none", "o-o", "o-o-o", "P/e2-e4", "P/b7-a8=Q"
};

// Reads a whole line beginning "<12> " (its line end already taken off; a NUL,
// backspace, CR or LF anywhere in it is dropped, as today's LF CR line ends leave
// one behind). False when the line is cut short or garbled: fewer fields than the
// previous move's notation needs, a rank that is not eight characters, a side
// that is not W or B, a closing brace, or 255 characters or more from the space
// after "<12>" through the space after the notation. Fields after the 30th are
// allowed and ignored; a number that is not one gives 0 (one too large for an int
// is held at the largest).
bool parseStyle12(std::string_view line, BoardLine& out);

// The coordinate move of the previous-move field: "o-o" and "o-o-o" are the king's
// move of the side that is not to move; "P/e7-e8=Q" gives e7e8 with the promotion
// Queen (a promotion without its piece gives Queen too). False for "none" or
// text that names no squares.
bool previousMoveOf(std::string_view field, Color sideToMove, Move& move, PieceKind& promotion);

}  // namespace vantrell
