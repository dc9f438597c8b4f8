// Legal-move questions for callers outside the search (the opening book, the think
// driver, move entry): they answer from the live board without touching the move
// lists of plies 1..maxPly or the mobility counts.
#pragma once

#include <span>

#include "board/types.h"

namespace vantrell {

struct Engine;

// Writes the legal moves of side in the live position into out, each once (a
// promotion appears once, not as its four copies), in generation order; returns
// how many it wrote (at most out.size()). Rebuilds the piece list from the board
// and the attack maps; uses the list of ply 0 as scratch. Not for use during a search.
int listLegalMoves(Engine& e, Color side, std::span<Move> out);

// Whether move is one of side's legal moves in the live position (same side
// effects as listLegalMoves). Castling follows the engine's own rule, which also
// wants the queen-side knight's square free of attacks.
bool isLegalMove(Engine& e, Color side, const Move& move);

}  // namespace vantrell
