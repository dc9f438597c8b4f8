#include "search/order.h"

#include <gtest/gtest.h>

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
    t.make.rootMoveNumber = 1;
    t.order.savedLine[1][1] = mv("e1e2");
    t.order.historyCount[5][8][6][7] = 60000;  // e1f2, above the 16-bit signed range
    setList({"e4d5", "e1e2", "e1f2"});
    order(1);
    EXPECT_EQ(rootList(), "e1f2 e1e2 e4d5");
}

TEST_F(OrderTest, PromotionCopiesStayTogetherInOrder) {
    load("3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1");
    setList({"e7e8", "e7d8", "e1d2"});
    ASSERT_EQ(t.lists.moveCount[1], 9);
    order(1);
    EXPECT_EQ(rootList(), "e7d8 e7d8 e7d8 e7d8 e7e8 e7e8 e7e8 e7e8 e1d2");
}

}  // namespace
}  // namespace vantrell::testing
