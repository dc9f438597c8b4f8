#include "search/perft.h"

#include "search/attacks.h"
#include "search/engine.h"
#include "search/makemove.h"
#include "search/movegen.h"

namespace vantrell {

namespace {

Color sideAtPly(const Engine& e, int ply) {
    return (ply & 1) ? e.pos.computerColor : e.pos.opponentColor;
}

// Clears the side's double pushes, generates and saves the node at ply; returns the side.
Color enterNode(Engine& e, int ply) {
    const Color me = sideAtPly(e, ply);
    e.pos.doublePushed[me].fill(0);
    generateMoves(e, ply);
    saveNode(e, ply, me);
    e.make.previousLastMovedIndex = e.make.lastMovedIndex;
    return me;
}

std::uint64_t perftNode(Engine& e, int ply, int depth) {
    if (depth == 0) {
        e.pos.doublePushed[sideAtPly(e, ply)].fill(0);
        return 1;
    }
    const Color me = enterNode(e, ply);
    std::uint64_t nodes = 0;
    const int count = e.lists.moveCount[ply];
    for (int i = 1; i <= count; ++i) {
        const Move move = e.lists.moveList[ply][i];
        makeSearchMove(e, ply, move, i);
        if (!inCheck(e, me)) nodes += depth == 1 ? 1 : perftNode(e, ply + 1, depth - 1);
        unmakeSearchMove(e, ply, move);
    }
    return nodes;
}

}  // namespace

std::uint64_t perft(Engine& e, int depth) {
    if (depth < 0 || depth > maxPly) return 0;
    e.make.ply = 1;
    return perftNode(e, 1, depth);
}

int perftDivide(Engine& e, int depth, RootMoveCounts& out) {
    if (depth < 1 || depth > maxPly) return 0;
    e.make.ply = 1;
    e.make.rootMoveNumber = 1;
    const Color me = enterNode(e, 1);
    int filled = 0;
    const int count = e.lists.moveCount[1];
    for (int i = 1; i <= count; ++i) {
        const Move move = e.lists.moveList[1][i];
        const PieceCode mover = e.pos.board[move.fromFile][move.fromRow];
        makeSearchMove(e, 1, move, i);
        if (!inCheck(e, me)) {
            const PieceCode arrived = e.pos.board[move.toFile][move.toRow];
            RootMoveCount& entry = out[static_cast<std::size_t>(filled++)];
            entry.move = move;
            entry.promotion = arrived != mover ? arrived : Empty;
            entry.nodes = depth == 1 ? 1 : perftNode(e, 2, depth - 1);
        }
        unmakeSearchMove(e, 1, move);
    }
    return filled;
}

}  // namespace vantrell
