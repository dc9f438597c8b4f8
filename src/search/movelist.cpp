#include "search/movelist.h"

#include "search/engine.h"

namespace vantrell {

namespace {

void append(MoveLists& lists, int ply, const Move& move) {
    if (lists.moveCount[ply] >= maxMovesPerPly) return;
    ++lists.moveCount[ply];
    lists.moveList[ply][lists.moveCount[ply]] = move;
}

}  // namespace

void addMove(Engine& e, int ply, const Move& move) {
    MoveLists& lists = e.lists;
    if (ply == 1 || ply == 2) ++lists.mobilityCount[move.fromFile][move.fromRow];
    const PieceCode piece = e.pos.board[move.fromFile][move.fromRow];
    if ((piece == WhitePawn && move.toRow == 1) || (piece == BlackPawn && move.toRow == 8)) {
        lists.promotionChoice[ply] = 0;
        for (int copy = 0; copy < 4; ++copy) append(lists, ply, move);
    } else {
        append(lists, ply, move);
    }
}

}  // namespace vantrell
