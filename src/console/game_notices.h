// What a local game tells the person besides the board and the think rows, in
// cells nothing else uses: the rank digits in column 42, between the board and
// the thinking, and lines from column 44 below the think rows (rows 22 to 25;
// console/screen_layout.h says which notice stands on which). The notices are
// kept, so that R can put them back after redrawing the board and a think can
// put back the ones that outlast it.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "board/types.h"
#include "console/console.h"
#include "console/screen_layout.h"

namespace vantrell {

struct GameNotices {
    // The text of each notice row (22..25; the others stay empty) and whether it
    // is written again after a think has blanked the rows from column 44.
    std::array<std::string, screenLines + 1> rows{};
    std::array<bool, screenLines + 1> outlastsThink{};
    // The rank digits stand beside the large board.
    bool rankDigits = false;
};

// Writes text (cut at column 79) on the notice row and keeps it; what is left of
// a longer text before it is blanked. Empty text clears the row.
void setNotice(Console& con, GameNotices& notices, int line, std::string_view text,
               bool outlastsThink = false);

// Forgets every notice, writing nothing (the screen is about to be cleared).
void forgetNotices(GameNotices& notices);

// The digits 8 (top) to 1 in column 42, each on its rank's letter line.
void drawRankDigits(Console& con, GameNotices& notices);

// After a redraw of the board: the rank digits and every notice row again.
void redrawNotices(Console& con, const GameNotices& notices);

// After a think has blanked rows 1 to 24 from column 44: the notices that outlast
// it are written again, the others forgotten.
void noticesAfterThinkClear(Console& con, GameNotices& notices);

// "You play White" (or Black) on row 23.
void showSide(Console& con, GameNotices& notices, Color person);

// "Computer: Nf3", or "Book: e4" for a move from the opening book, on row 22.
void showComputerMove(Console& con, GameNotices& notices, std::string_view notation, bool fromBook);

// The outcome ("Checkmate, you win.") on row 24 and what the next key does on row 25.
void showGameEnd(Console& con, GameNotices& notices, std::string_view outcome);

}  // namespace vantrell
