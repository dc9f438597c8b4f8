// The person's half-move: read from the keyboard or the mouse, checked by the
// person's rule, recorded, applied and shown.
#pragma once

#include "game/game.h"

namespace vantrell {

// Reads, checks and plays one move of the person (opponentColor), or handles
// Q (quit) and R (redraw); sets gameOver when the person has no move or quits.
void enterMove(Game& g);

// Whether the person (pos.opponentColor) may play the move in pos, whose piece
// list must be built. The person's castling asks only that the king's squares be
// unattacked (the engine's also wants the queen-side knight's square free of
// attacks); a queen is tried as a bishop, then as a rook. Reads the position only.
bool isLegalEntry(const Position& pos, const Move& m);

}  // namespace vantrell
