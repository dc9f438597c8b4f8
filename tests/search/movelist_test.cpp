/*
 * Feeds single moves to addMove on small boards and checks the entries, the mobility count per
 * from-square and the limit on each ply's list.
 */
#include "search/movelist.h"

#include <gtest/gtest.h>

#include "support/chess_fixture.h"

namespace vantrell::testing {
namespace {

TEST(MoveListTest, PromotionIsEnteredFourTimesAndCountedOnce) {
    auto c = chessFor("4k3/1P6/8/8/8/8/6p1/4K3 w - - 0 1");
    // Starts non-zero so that the 0 expected below can only come from addMove resetting it.
    c->t.lists.promotionChoice[1] = WhiteRook;
    addMove(c->pos.board, c->t.lists, 1, mv("b7b8"));
    EXPECT_EQ(listText(c->t.lists, 1), "b7b8 b7b8 b7b8 b7b8");
    EXPECT_EQ(c->t.lists.promotionChoice[1], 0);
    EXPECT_EQ(c->t.lists.mobilityCount[2][2], 1);
    addMove(c->pos.board, c->t.lists, 2, mv("g2g1"));  // Black's pawn reaching row 8
    EXPECT_EQ(c->t.lists.moveCount[2], 4);
    addMove(c->pos.board, c->t.lists, 2, mv("e8e7"));  // any other move once
    EXPECT_EQ(c->t.lists.moveCount[2], 5);
}

TEST(MoveListTest, MobilityOnlyAtPliesOneAndTwo) {
    auto c = chessFor("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    addMove(c->pos.board, c->t.lists, 1, mv("e2e3"));
    addMove(c->pos.board, c->t.lists, 2, mv("e2e4"));
    addMove(c->pos.board, c->t.lists, 3, mv("e2e3"));
    // Rows count down from rank 8, so e2 is [5][7]; plies 1 and 2 add to the same counter, 1 + 1 =
    // 2, and ply 3 adds nothing.
    EXPECT_EQ(c->t.lists.mobilityCount[5][7], 2);
    EXPECT_EQ(c->t.lists.moveCount[3], 1);
}

TEST(MoveListTest, FullListRefusesFurtherMoves) {
    auto c = chessFor("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    // A king move takes one entry, so the last three calls meet a full list.
    for (int i = 0; i < maxMovesPerPly + 3; ++i) addMove(c->pos.board, c->t.lists, 4, mv("e1d1"));
    EXPECT_EQ(c->t.lists.moveCount[4], maxMovesPerPly);
    EXPECT_EQ(c->t.lists.moveCount[5], 0);
    EXPECT_TRUE(c->t.lists.moveList[5][1].isNull());  // the next ply's list is untouched
}

}  // namespace
}  // namespace vantrell::testing
