/*
 * Walks the move tree to a fixed depth with the search's own generator, make and unmake, and
 * counts the leaves. A node must be generated and saved before its first move is made, because
 * unmake restores from that ply's record. The nodes share one position and one set of tables, each
 * generating into its own ply's list, so a parent's loop can go on after its children return.
 */
#include "search/perft.h"

#include "search/attacks.h"
#include "search/makemove.h"
#include "search/movegen.h"
#include "search/search_tables.h"

namespace vantrell {

namespace {

// Clears the side's double pushes, generates and saves the node at ply; returns
// whether the side to move is in check.
bool enterNode(Position& pos, SearchTables& t, int ply) {
    const Color me = pos.sideToMove;
    pos.doublePushed[me].fill(false);
    const bool checked = kingAttacked(pos, me);
    generateMoves(pos, t.lists, ply, t.iterationDepth, checked);
    saveNode(pos, t.make, ply);
    t.make.previousLastMovedIndex = t.make.lastMovedIndex;
    return checked;
}

std::uint64_t perftNode(Position& pos, SearchTables& t, int ply, int depth) {
    // Reached only when perft is asked for depth 0, since a node at depth 1 counts its legal moves
    // itself.
    if (depth == 0) {
        pos.doublePushed[pos.sideToMove].fill(false);
        return 1;
    }
    const Color me = pos.sideToMove;
    const bool checked = enterNode(pos, t, ply);
    std::uint64_t nodes = 0;
    const int count = t.lists.moveCount[ply];
    for (int i = 1; i <= count; ++i) {
        const Move move = t.lists.moveList[ply][i];
        makeSearchMove(pos, t.make, t.lists, ply, move, i);
        // Out of check the generator also lists moves that expose the king, so they are dropped
        // here, yet still unmade.
        if (!kingAttackedAfterMove(pos, me, move, checked))
            nodes += depth == 1 ? 1 : perftNode(pos, t, ply + 1, depth - 1);
        unmakeSearchMove(pos, t.make, ply, move);
    }
    return nodes;
}

}  // namespace

std::uint64_t perft(Position& pos, SearchTables& t, int depth) {
    // Depth d generates at plies 1 to d, and the lists end at maxPly.
    if (depth < 0 || depth > maxPly) return 0;
    t.make.ply = 1;
    return perftNode(pos, t, 1, depth);
}

int perftDivide(Position& pos, SearchTables& t, int depth, RootMoveCounts& out) {
    if (depth < 1 || depth > maxPly) return 0;
    t.make.ply = 1;
    t.make.rootMoveNumber = 1;
    const Color me = pos.sideToMove;
    const bool checked = enterNode(pos, t, 1);
    int filled = 0;
    const int count = t.lists.moveCount[1];
    for (int i = 1; i <= count; ++i) {
        const Move move = t.lists.moveList[1][i];
        // Read before the move is made; a different code on the to-square afterwards marks a
        // promotion.
        const PieceCode mover = pos.board[move.fromFile][move.fromRow];
        makeSearchMove(pos, t.make, t.lists, 1, move, i);
        if (!kingAttackedAfterMove(pos, me, move, checked)) {
            const PieceCode arrived = pos.board[move.toFile][move.toRow];
            RootMoveCount& entry = out[static_cast<std::size_t>(filled++)];
            entry.move = move;
            entry.promotion = arrived != mover ? arrived : Empty;
            entry.nodes = depth == 1 ? 1 : perftNode(pos, t, 2, depth - 1);
        }
        unmakeSearchMove(pos, t.make, 1, move);
    }
    return filled;
}

}  // namespace vantrell
