// Short algebraic notation of a move (Nbd2, exd6, exd8=Q, o-o, Rxh7+).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "board/types.h"

namespace vantrell {

// The notation of a move about to be made on board (at most 7 characters).
// sameListMoves tells two pieces of one kind apart: another piece of the mover's
// code that it moves to the same square adds the file (or the row) of the
// mover. A promotion names promotionChoice, a queen when it is Empty.
std::string moveNotation(const Board& board, std::span<const Move> sameListMoves,
                         PieceCode promotionChoice, bool givesCheck, const Move& move);

// The piece kind a notation's promotion names (e8=R gives Rook); NoKind when it
// names none.
PieceKind promotionNamed(std::string_view notation);

}  // namespace vantrell
