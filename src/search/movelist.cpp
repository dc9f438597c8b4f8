/*
 * Fills a ply's move list one entry at a time and words its moves as notation; entries start at 1,
 * so the count is also the index of the last move.
 */
#include "search/movelist.h"

#include "board/notation.h"

namespace vantrell {

namespace {

void append(MoveLists& lists, int ply, const Move& move) {
    if (lists.moveCount[ply] >= maxMovesPerPly) return;
    ++lists.moveCount[ply];
    lists.moveList[ply][lists.moveCount[ply]] = move;
}

}  // namespace

std::string notationAtPly(const Board& board, const MoveLists& lists, int ply, bool givesCheck,
                          const Move& move) {
    return moveNotation(board, movesAt(lists, ply),
                        static_cast<PieceCode>(lists.promotionChoice[ply]), givesCheck, move);
}

void addMove(const Board& board, MoveLists& lists, int ply, const Move& move) {
    if (ply == 1 || ply == 2) ++lists.mobilityCount[move.fromFile][move.fromRow];
    if (isPromotion(board[move.fromFile][move.fromRow], move.toRow)) {
        lists.promotionChoice[ply] = 0;
        // The four entries are identical, the piece being chosen when each is made; a list already
        // holding 98 moves takes two and refuses the rest.
        for (int copy = 0; copy < 4; ++copy) append(lists, ply, move);
    } else {
        append(lists, ply, move);
    }
}

}  // namespace vantrell
