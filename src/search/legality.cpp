/*
 * Lists a side's legal moves, or looks one move up among them, by generating into the scratch list
 * and trying each move on the board with moveLeavesKingAttacked. Both entry points go through
 * keepLegalMoves and then read the scratch list, which the next call overwrites.
 */
#include "search/legality.h"

#include "search/makemove.h"
#include "search/movegen.h"

namespace vantrell {

namespace {

constexpr int scratchPly = 0;

// Generates side's moves into the scratch list and leaves only the legal ones
// there, each once; returns their number.
int keepLegalMoves(Position& pos, MoveLists& lists, Color side) {
    buildPieceList(pos);
    const Color sideToMove = pos.sideToMove;
    // The moves are generated for the side to move, so side stands in for the call and the real
    // one is put back.
    pos.sideToMove = side;
    generateMoves(pos, lists, scratchPly, maxPly);
    pos.sideToMove = sideToMove;
    auto& list = lists.moveList[scratchPly];
    const int count = lists.moveCount[scratchPly];
    int kept = 0;
    for (int i = 1; i <= count; ++i) {
        const Move m = list[i];
        // Only the last kept move is compared, so equal moves must stand next to each other: A, P,
        // P, P, P leaves A, P and kept = 2.
        if (kept > 0 && list[kept] == m) continue;  // the other copies of a promotion
        if (moveLeavesKingAttacked(pos.board, Square{pos.kingFile[side], pos.kingRow[side]}, side,
                                   m)) {
            continue;
        }
        list[++kept] = m;
    }
    lists.moveCount[scratchPly] = static_cast<std::uint8_t>(kept);
    return kept;
}

}  // namespace

int listLegalMoves(Position& pos, MoveLists& lists, Color side, std::span<Move> out) {
    const int kept = keepLegalMoves(pos, lists, side);
    int written = 0;
    for (int i = 1; i <= kept && static_cast<std::size_t>(written) < out.size(); ++i) {
        out[static_cast<std::size_t>(written++)] = lists.moveList[scratchPly][i];
    }
    return written;
}

bool isLegalMove(Position& pos, MoveLists& lists, Color side, const Move& move) {
    if (!onBoard(move.fromFile, move.fromRow) || !onBoard(move.toFile, move.toRow)) return false;
    if (side != White && side != Black) return false;
    const int kept = keepLegalMoves(pos, lists, side);
    for (int i = 1; i <= kept; ++i) {
        if (lists.moveList[scratchPly][i] == move) return true;
    }
    return false;
}

}  // namespace vantrell
