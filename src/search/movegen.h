// Lists every move of the side to move at a ply, in the engine's order.
#pragma once

#include "board/position.h"
#include "search/attacks.h"
#include "search/movelist.h"

namespace vantrell {

// Replaces moveList[ply] with the moves of pos.sideToMove; legal moves only when
// that side is in check. Rebuilds the attack maps for its check test and leaves
// them describing the position. The mobility counts start afresh at ply 2, and at
// ply 1 while iterationDepth is below 3. Ply 0, which the search never uses,
// serves callers that must leave the lists of plies 1..maxPly and the mobility
// counts alone.
void generateMoves(Position& pos, MoveLists& lists, AttackMaps& maps, int ply, int iterationDepth);

}  // namespace vantrell
