// Lists every move of the side to move at a ply, in the engine's order.
#pragma once

#include "board/position.h"
#include "search/attacks.h"
#include "search/movelist.h"

namespace vantrell {

// Replaces moveList[ply] with the moves of pos.sideToMove; legal moves only when
// that side is in check. Its check and castling tests look at the board itself;
// no attack maps are read or built. The mobility counts start afresh at ply 2, and
// at ply 1 while iterationDepth is below 3. Ply 0, which the search never uses,
// serves callers that must leave the lists of plies 1..maxPly and the mobility
// counts alone.
void generateMoves(Position& pos, MoveLists& lists, int ply, int iterationDepth);

// The same, told whether the side to move is in check (what kingAttacked says),
// for callers that have just asked.
void generateMoves(Position& pos, MoveLists& lists, int ply, int iterationDepth, bool sideInCheck);

}  // namespace vantrell
