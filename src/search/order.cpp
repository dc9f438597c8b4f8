#include "search/order.h"

#include <array>
#include <cstdint>

namespace vantrell {

void orderMoves(const Position& pos, MoveLists& lists, const OrderingTables& tables,
                const MakeState& make, int listPly, int lookupPly) {
    const int n = lists.moveCount[listPly];
    if (n < 2) return;
    auto& list = lists.moveList[listPly];
    const Move killer = tables.killerMove[lookupPly];
    const bool followLine = make.rootMoveNumber == 1;
    const Move lineMove = tables.savedLine[lookupPly][1];

    // Scores are summed wide, so no counter can turn a good move into a bad one.
    std::array<std::int32_t, maxMovesPerPly + 1> score;
    for (int i = 1; i <= n; ++i) {
        const Move m = list[i];
        std::int32_t s = 0;
        const PieceCode victim = pos.board[m.toFile][m.toRow];
        if (victim != Empty) {
            const PieceCode attacker = pos.board[m.fromFile][m.fromRow];
            const bool lastMoved =
                pos.squareIndex[packSquare(m.fromFile, m.fromRow)] == make.lastMovedIndex;
            s += pos.pieceValue[victim] - pos.pieceValue[attacker] + (lastMoved ? 2000 : 1000);
        }
        s += tables.historyCount[m.fromFile][m.fromRow][m.toFile][m.toRow];
        if (m == killer) s += 100;
        if (followLine && m == lineMove) s += 10000;
        score[i] = s;
    }

    // A stable sort, best first: the same order as a bubble sort that swaps only
    // on a strictly higher score, so equal scores keep their generation order.
    for (int i = 2; i <= n; ++i) {
        const std::int32_t s = score[i];
        const Move m = list[i];
        int j = i - 1;
        while (j >= 1 && score[j] < s) {
            score[j + 1] = score[j];
            list[j + 1] = list[j];
            --j;
        }
        score[j + 1] = s;
        list[j + 1] = m;
    }
}

}  // namespace vantrell
