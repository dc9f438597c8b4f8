// Playing a move in the game (not inside the search): the board and the castling
// and en-passant state. The caller draws the squares that changed.
#pragma once

#include <array>

#include "board/position.h"

namespace vantrell {

// The squares a game move changed, in the order they are redrawn: the castling
// rook's two squares or the square of a pawn taken en passant, then the
// to-square and the from-square.
struct ChangedSquares {
    std::array<Square, 4> squares{};
    int count = 0;

    void add(int file, int row) {
        squares[static_cast<std::size_t>(count++)] = makeSquare(file, row);
    }
};

// Applies a legal move of side to the board: the castling rights, a promotion
// (always to a queen), the double step, the castling rook or the pawn taken en
// passant, and the piece itself.
ChangedSquares applyGameMove(Position& pos, const Move& move, Color side);

}  // namespace vantrell
