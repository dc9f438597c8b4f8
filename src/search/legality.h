// The one question about a whole move the rest of the program asks the engine:
// is it legal here? Answered from the position without touching the move lists of
// plies 1..maxPly or the mobility counts.
#pragma once

#include <span>

#include "board/position.h"
#include "search/movelist.h"

namespace vantrell {

// Writes the legal moves of side into out, each once (a promotion appears once,
// not as its four copies), in generation order; returns how many it wrote (at
// most out.size()). Rebuilds the piece list from the board; uses the list of ply
// 0 as scratch. Not for use during a search.
int listLegalMoves(Position& pos, MoveLists& lists, Color side, std::span<Move> out);

// Whether move is one of side's legal moves (same side effects as listLegalMoves).
// Castling follows the engine's own rule, which also wants the queen-side
// knight's square free of attacks.
bool isLegalMove(Position& pos, MoveLists& lists, Color side, const Move& move);

}  // namespace vantrell
