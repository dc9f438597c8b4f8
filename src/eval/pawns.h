// Two questions about pawn structure the evaluation asks.
#pragma once

#include "board/types.h"

namespace vantrell {

struct Engine;

// Whether the pawn of computerColor on (file, row) has a free way to promotion:
// no enemy piece on or attacking any square from its own to the last row, and
// the enemy king too many files away to catch it. Reads the attack maps as they are.
bool pawnPathIsFree(Engine& e, int file, int row);

// Whether no enemy pawn stands on the neighbouring files within the rows from
// which it could attack the knight of computerColor on (file, row).
bool knightPostIsSafe(Engine& e, int file, int row);

// The same two tests for a piece of the given colour, whatever computerColor says.
bool pawnPathIsFree(const Engine& e, Color own, int file, int row);
bool knightPostIsSafe(const Engine& e, Color own, int file, int row);

}  // namespace vantrell
