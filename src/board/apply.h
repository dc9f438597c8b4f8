// Playing a move in the game (not inside the search): board, castling and
// en-passant state, the beep and the redraw.
#pragma once

#include "board/types.h"

namespace vantrell {

struct Engine;

// Applies a legal move of side to the live board and redraws what changed.
void applyGameMove(Engine& e, const Move& move, Color side);

}  // namespace vantrell
