// Drawing the position: the large board of the local game (5 columns by 3 lines a
// square, red grid, left 41 columns) and the compact board of server mode (3
// columns by 1 line a square, top left, shaded squares).
#pragma once

#include "search/engine.h"

namespace vantrell {

// Clears the screen and draws the grid and every piece of the live board.
void drawBoard(Engine& engine);

// Writes the letter of the piece on (file, row) of the large board, or a space;
// leaves the text colour at the letter's colour.
void drawSquare(Engine& engine, int file, int row);

// Draws all 64 squares of the compact board, then sets the background back to black.
void drawCompactBoard(Engine& engine);

}  // namespace vantrell
