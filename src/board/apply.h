// Playing a move in the game (not inside the search): board, castling and
// en-passant state, the beep and the redraw.
#pragma once

#include "board/types.h"

namespace vantrell {

struct Engine;

// Applies a legal move of side to the live board and redraws what changed.
void applyGameMove(Engine& e, const Move& move, Color side);

// The part of applyGameMove that the person's moves share: the castling rights,
// a promotion (always to a queen), the double step, and the castling rook or the
// pawn taken en passant (redrawn outside server mode). The moving piece itself
// stays on its from-square.
void applyMoveRules(Engine& e, const Move& move, Color side);

}  // namespace vantrell
