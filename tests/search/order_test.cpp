#include "search/order.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "search_fixture.h"

namespace vantrell::testing {
namespace {

class OrderTest : public SearchFixture {
  protected:
    // Replaces the root list with the given moves (through addMove, so promotions
    // come as their four copies).
    void setList(const std::vector<const char*>& moves) {
        t.lists.moveCount[1] = 0;
        for (const char* m : moves) addMove(pos.board, t.lists, 1, mv(m));
    }

    // Orders the root list, the killer and the previous line looked up at lookupPly.
    void order(int lookupPly) { orderMoves(pos, t.lists, t.order, t.make, 1, lookupPly); }

    std::string rootList() const { return listText(t.lists, 1); }
};

TEST_F(OrderTest, ShortListsStayAsTheyAre) {
    load("4k3/8/8/3q4/4P3/8/8/3QK3 w - - 0 1");
    setList({});
    order(1);
    EXPECT_EQ(t.lists.moveCount[1], 0);
    setList({"e1e2"});
    t.order.killerMove[1] = mv("e1e2");
    order(1);
    EXPECT_EQ(rootList(), "e1e2");
}

TEST_F(OrderTest, CapturesByVictimMinusAttacker) {
    load("4k3/8/8/3q4/4P3/8/8/3QK3 w - - 0 1");
    setList({"e1e2", "d1d5", "e4d5", "e4e5"});
    order(1);
    // Pawn takes queen 1880, queen takes queen 1000, quiet moves in generation order.
    EXPECT_EQ(rootList(), "e4d5 d1d5 e1e2 e4e5");
}

TEST_F(OrderTest, EqualCapturesKeepGenerationOrder) {
    load("4k3/8/8/8/3p4/1N3N2/8/4K3 w - - 0 1");
    setList({"f3d4", "b3d4"});
    order(1);
    EXPECT_EQ(rootList(), "f3d4 b3d4");
    setList({"b3d4", "f3d4"});
    order(1);
    EXPECT_EQ(rootList(), "b3d4 f3d4");
}

TEST_F(OrderTest, CaptureOfTheLastMovedPieceTierTakesPrecedence) {
    load("4k3/8/8/3q4/4P3/8/8/3QK3 w - - 0 1");
    // The queen on d1 is the piece the last make moved: its capture scores
    // victim - attacker + 2000 = 2000, above the pawn's 1880.
    t.make.lastMovedIndex = pos.squareIndex[packSquare(4, 8)];
    setList({"e4d5", "d1d5"});
    order(1);
    EXPECT_EQ(rootList(), "d1d5 e4d5");
}

TEST_F(OrderTest, PreviousBestMoveFirstAtTheRootOnly) {
    load("4k3/8/8/3q4/4P3/8/8/3QK3 w - - 0 1");
    t.order.savedLine[1][1] = mv("e1f1");
    t.make.rootMoveNumber = 1;
    setList({"e4d5", "d1d5", "e1f1"});
    order(1);
    EXPECT_EQ(rootList(), "e1f1 e4d5 d1d5");

    // Below the root, once the first root move is done, the old line is not followed.
    t.make.rootMoveNumber = 2;
    setList({"e4d5", "d1d5", "e1f1"});
    order(1);
    EXPECT_EQ(rootList(), "e4d5 d1d5 e1f1");
}

TEST_F(OrderTest, HistoryAndKillerOrderTheQuietMoves) {
    load("4k3/8/8/3q4/4P3/8/8/3QK3 w - - 0 1");
    t.make.rootMoveNumber = 2;
    t.order.killerMove[1] = mv("e1f1");
    t.order.historyCount[5][8][6][7] = 150;  // e1f2
    setList({"e1e2", "e1f1", "e1f2", "e1d2"});
    order(1);
    EXPECT_EQ(rootList(), "e1f2 e1f1 e1e2 e1d2");

    // The killer of another ply does not count here.
    setList({"e1e2", "e1f1", "e1f2", "e1d2"});
    order(2);
    EXPECT_EQ(rootList(), "e1f2 e1e2 e1f1 e1d2");
}

TEST_F(OrderTest, LargeHistoryCountsNeverTurnNegative) {
    load("4k3/8/8/3q4/4P3/8/8/3QK3 w - - 0 1");
    t.make.rootMoveNumber = 2;
    t.order.historyCount[5][8][6][7] = 60000;  // e1f2, above the 16-bit signed range
    setList({"e4d5", "e1e2", "e1f2"});
    order(1);
    EXPECT_EQ(rootList(), "e1f2 e4d5 e1e2");
}

// History counts grow with the depth of the iterations and can pass the line's
// 10,000. At the root the previous best move still comes first, so that a think
// cut short in its first root move keeps that move; below the root the counts
// may overtake the line.
TEST_F(OrderTest, PreviousBestMoveStaysFirstAtTheRootOverAnyHistory) {
    load("4k3/8/8/3q4/4P3/8/8/3QK3 w - - 0 1");
    t.make.rootMoveNumber = 1;
    t.order.savedLine[1][1] = mv("e1e2");
    t.order.savedLine[2][1] = mv("e1e2");
    t.order.killerMove[1] = mv("e4d5");
    t.order.historyCount[5][8][6][7] = 0xFFFF;  // e1f2
    t.order.historyCount[5][5][4][4] = 0xFFFF;  // e4d5
    setList({"e4d5", "d1d5", "e1f2", "e1e2"});
    order(1);
    EXPECT_EQ(rootList(), "e1e2 e4d5 e1f2 d1d5");

    t.order.historyCount[5][8][6][7] = 20000;
    setList({"e4d5", "d1d5", "e1f2", "e1e2"});
    order(2);
    EXPECT_EQ(rootList(), "e4d5 e1f2 e1e2 d1d5");
}

TEST_F(OrderTest, PromotionCopiesStayTogetherInOrder) {
    load("3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1");
    setList({"e7e8", "e7d8", "e1d2"});
    ASSERT_EQ(t.lists.moveCount[1], 9);
    order(1);
    EXPECT_EQ(rootList(), "e7d8 e7d8 e7d8 e7d8 e7e8 e7e8 e7e8 e7e8 e1d2");
}

// The search puts a node's first moves in order one at a time and sorts the rest
// when it gets there (or when a move's notation needs the whole list): whatever
// the point of the switch, the list ends as the whole sort leaves it. Random
// history counts and killers give many ties and many distinct scores.
TEST_F(OrderTest, OneAtATimeThenTheRestGivesTheWholeSort) {
    std::mt19937 random(4401);
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
    };
    for (const char* fen : fens) {
        load(fen);
        for (int round = 0; round < 40; ++round) {
            for (auto& a : t.order.historyCount) {
                for (auto& b : a) {
                    for (auto& c : b) {
                        for (auto& count : c) count = static_cast<std::uint16_t>(random() % 4 * 3);
                    }
                }
            }
            generateAt(*chess, 3);
            t.order.killerMove[3] = t.lists.moveList[3][1 + random() % t.lists.moveCount[3]];
            const int n = t.lists.moveCount[3];
            const auto generated = t.lists.moveList[3];
            orderMoves(pos, t.lists, t.order, t.make, 3, 3);
            const std::string whole = listText(t.lists, 3);
            for (int switchAt = 1; switchAt <= n + 1; ++switchAt) {
                t.lists.moveList[3] = generated;
                MoveScores scores;
                scoreMoves(pos, t.lists, t.order, t.make, 3, 3, scores);
                for (int i = 1; i < switchAt && i <= n; ++i) {
                    bringBestForward(t.lists, 3, scores, i);
                }
                if (switchAt <= n) sortScoredMoves(t.lists, 3, scores, switchAt);
                ASSERT_EQ(listText(t.lists, 3), whole) << fen << ", switch at " << switchAt;
            }
        }
    }
}

}  // namespace
}  // namespace vantrell::testing
