// Two questions about pawn structure the evaluation asks.
#pragma once

#include "board/types.h"
#include "search/attacks.h"

namespace vantrell {

struct Position;

// Whether the pawn of own on (file, row) has a free way to promotion: no enemy
// piece on or attacking any square from its own to the last row, and the enemy
// king too many files away to catch it. Reads the attack maps as they are.
bool pawnPathIsFree(const Position& pos, const AttackMaps& maps, Color own, int file, int row);

// Whether no enemy pawn stands on the neighbouring files within the rows from
// which it could attack the knight of own on (file, row).
bool knightPostIsSafe(const Board& board, Color own, int file, int row);

}  // namespace vantrell
