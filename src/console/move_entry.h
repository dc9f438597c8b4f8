// The person's move on the screen: typed as coordinates at the prompt or picked
// with two mouse clicks, with R redrawing the board and Q giving up.
#pragma once

#include <string>

#include "board/types.h"
#include "console/console.h"
#include "console/game_notices.h"
#include "console/mouse.h"

namespace vantrell {

// What move entry draws on and reads from.
struct EntryScreen {
    Console& console;
    Mouse* mouse;        // read for clicks; must not be null when moves are clicked
    Mouse* pointer;      // hidden around board redraws; null when moves are typed
    const Board& board;  // redrawn on R
    // Written again after the board on R, and told what the mouse has picked;
    // may be null.
    GameNotices* notices = nullptr;
};

// Reads four characters of a move into text: typed at the prompt (letters in
// lower case), or from two clicks on different squares (a click on the border
// line gives 'i' or '0'). False when the person pressed Q.
bool readMoveText(const EntryScreen& screen, bool typed, std::string& text);

// Without a mouse no move can be picked: says so once on the message line and
// waits for Q, redrawing the board on R.
void waitWithoutMouse(const EntryScreen& screen);

// Beeps and writes "e2-e5 : Illegal Move!" on the message line.
void showIllegal(Console& con, const std::string& text);

// Forgets and blanks what the rows below the think rows said while the move was
// clicked.
void clearClickNotices(Console& con, GameNotices& notices);

// Blanks the prompt and the message line.
void clearMovePrompt(Console& con);

}  // namespace vantrell
