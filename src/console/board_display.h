// Drawing the position: the large board of the local game (5 columns by 3 lines a
// square, red grid, left 41 columns) and the compact board of server mode (3
// columns by 1 line a square, top left, shaded squares).
#pragma once

#include "board/types.h"
#include "console/console.h"
#include "console/mouse.h"

namespace vantrell {

// pointer: the mouse pointer in use, hidden around every write; null when moves
// are typed.

// Clears the screen and draws the grid and every piece of the board.
void drawBoard(Console& con, Mouse* pointer, const Board& board);

// Writes the letter of the piece on (file, row) of the large board, or a space;
// leaves the text colour at the letter's colour.
void drawSquare(Console& con, Mouse* pointer, const Board& board, int file, int row);

// Draws all 64 squares of the compact board, then sets the background back to black.
void drawCompactBoard(Console& con, const Board& board);

}  // namespace vantrell
