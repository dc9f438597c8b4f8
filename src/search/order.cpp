#include "search/order.h"

#include <array>
#include <cstdint>

namespace vantrell {

namespace {

// Above any sum of the other bonuses: a capture (at most 2,880), a history count
// (at most 65,535) and the killer (100).
constexpr std::int32_t rootLineBonus = 1 << 20;

}  // namespace

void scoreMoves(const Position& pos, const MoveLists& lists, const OrderingTables& tables,
                const MakeState& make, int listPly, int lookupPly, MoveScores& score) {
    const int n = lists.moveCount[listPly];
    const auto& list = lists.moveList[listPly];
    const Move killer = tables.killerMove[lookupPly];
    const bool followLine = make.rootMoveNumber == 1;
    const Move lineMove = tables.savedLine[lookupPly][1];
    // The previous best move goes first at the root whatever the other moves score:
    // history counts gathered deeper in the tree can pass the line's 10,000, and a
    // think cut short must not end with some other move searched and its previous
    // best never reached.
    const std::int32_t lineBonus = lookupPly == 1 ? rootLineBonus : 10000;

    // Scores are summed wide, so no counter can turn a good move into a bad one.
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
        if (followLine && m == lineMove) s += lineBonus;
        score[i] = s;
    }
}

void sortScoredMoves(MoveLists& lists, int listPly, MoveScores& score, int first) {
    const int n = lists.moveCount[listPly];
    auto& list = lists.moveList[listPly];
    // A stable sort, best first: the same order as a bubble sort that swaps only
    // on a strictly higher score, so equal scores keep their generation order.
    for (int i = first + 1; i <= n; ++i) {
        const std::int32_t s = score[i];
        const Move m = list[i];
        int j = i - 1;
        while (j >= first && score[j] < s) {
            score[j + 1] = score[j];
            list[j + 1] = list[j];
            --j;
        }
        score[j + 1] = s;
        list[j + 1] = m;
    }
}

void bringBestForward(MoveLists& lists, int listPly, MoveScores& score, int i) {
    const int n = lists.moveCount[listPly];
    auto& list = lists.moveList[listPly];
    int best = i;
    for (int j = i + 1; j <= n; ++j) {
        if (score[j] > score[best]) best = j;
    }
    if (best == i) return;
    const std::int32_t s = score[best];
    const Move m = list[best];
    for (int j = best; j > i; --j) {
        score[j] = score[j - 1];
        list[j] = list[j - 1];
    }
    score[i] = s;
    list[i] = m;
}

void orderMoves(const Position& pos, MoveLists& lists, const OrderingTables& tables,
                const MakeState& make, int listPly, int lookupPly) {
    if (lists.moveCount[listPly] < 2) return;
    MoveScores score;
    scoreMoves(pos, lists, tables, make, listPly, lookupPly, score);
    sortScoredMoves(lists, listPly, score, 1);
}

}  // namespace vantrell
