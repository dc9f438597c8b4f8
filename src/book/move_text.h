// Finding the move that a word of text names: short algebraic notation (Nf3,
// exd5, e8=Q, O-O, with check marks and annotations) or coordinates (e2e4, e2-e4,
// e7e8q), among the legal moves of a position.
#pragma once

#include <span>
#include <string_view>

#include "board/types.h"

namespace vantrell {

enum class MoveTextMatch {
    Found,       // exactly one legal move fits
    NoSuchMove,  // the word reads as a move, but no legal move fits (an illegal move)
    Ambiguous,   // more than one legal move fits
    Unreadable,  // the word is not a move at all
};

struct MoveTextResult {
    MoveTextMatch match = MoveTextMatch::Unreadable;
    Move move{};
    PieceKind promotionKind = NoKind;  // the piece a promotion asks for, else NoKind
};

// The move among legalMoves (the legal moves of side on board; repeated entries
// allowed) that text names. A promotion without a piece letter is taken as a queen.
MoveTextResult matchMoveText(const Board& board, Color side, std::span<const Move> legalMoves,
                             std::string_view text);

}  // namespace vantrell
