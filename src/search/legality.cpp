#include "search/legality.h"

#include "search/engine.h"
#include "search/makemove.h"
#include "search/movegen.h"

namespace vantrell {

namespace {

constexpr int scratchPly = 0;

// Generates side's moves into the scratch list and leaves only the legal ones
// there, each once; returns their number.
int keepLegalMoves(Engine& e, Color side) {
    buildPieceList(e.pos);
    generateMovesFor(e, scratchPly, side);
    auto& list = e.lists.moveList[scratchPly];
    const int count = e.lists.moveCount[scratchPly];
    int kept = 0;
    for (int i = 1; i <= count; ++i) {
        const Move m = list[i];
        if (kept > 0 && list[kept] == m) continue;  // the other copies of a promotion
        if (leavesKingAttacked(e, 0, 0, side, m.fromFile, m.fromRow, m.toFile, m.toRow)) continue;
        list[++kept] = m;
    }
    e.lists.moveCount[scratchPly] = static_cast<std::uint8_t>(kept);
    return kept;
}

}  // namespace

int listLegalMoves(Engine& e, Color side, std::span<Move> out) {
    const int kept = keepLegalMoves(e, side);
    int written = 0;
    for (int i = 1; i <= kept && static_cast<std::size_t>(written) < out.size(); ++i) {
        out[static_cast<std::size_t>(written++)] = e.lists.moveList[scratchPly][i];
    }
    return written;
}

bool isLegalMove(Engine& e, Color side, const Move& move) {
    const auto inRange = [](int v) { return v >= 1 && v <= 8; };
    if (!inRange(move.fromFile) || !inRange(move.fromRow) || !inRange(move.toFile) ||
        !inRange(move.toRow)) {
        return false;
    }
    if (side != White && side != Black) return false;
    const int kept = keepLegalMoves(e, side);
    for (int i = 1; i <= kept; ++i) {
        if (e.lists.moveList[scratchPly][i] == move) return true;
    }
    return false;
}

}  // namespace vantrell
