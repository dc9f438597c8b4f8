// Two questions about pawn structure the evaluation asks.
#pragma once

#include "board/attack_sets.h"
#include "board/types.h"

namespace vantrell {

struct Position;

// Whether the pawn of own on (file, row) has a free way to promotion: no enemy
// piece on or attacking any square from its own to the last row, and the enemy
// king too many files away to catch it.
bool pawnPathIsFree(const Position& pos, const PieceSets& pieces, const AttackSets& attacks,
                    Color own, int file, int row);

// Whether no enemy pawn stands on the neighbouring files within the rows from
// which it could attack the knight of own on (file, row).
bool knightPostIsSafe(const PieceSets& pieces, Color own, int file, int row);

}  // namespace vantrell
