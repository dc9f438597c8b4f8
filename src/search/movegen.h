// Lists every move of the side to move at a ply, in the engine's order.
#pragma once

#include "board/types.h"

namespace vantrell {

struct Engine;

// Replaces moveList[ply] with the moves of the side to move at that ply
// (computerColor at odd plies); legal moves only when that side is in check.
void generateMoves(Engine& e, int ply);

// Replaces moveList[ply] with the moves of the given side, whatever the ply's
// parity; generateMoves runs on it. Ply 0, which the search never uses, serves
// callers that must leave the lists of plies 1..maxPly and the mobility counts alone.
void generateMovesFor(Engine& e, int ply, Color side);

}  // namespace vantrell
