/*
 * Checks how updatePv builds a line of moves: a node's row takes the node's own move first, then
 * the row of the ply below. Each test sets the child's length by hand before its first call, since
 * the new length is taken from it.
 */
#include "search/pv.h"

#include <gtest/gtest.h>

#include "support/chess_fixture.h"

namespace vantrell::testing {
namespace {

class PvTableTest : public ::testing::Test {
  protected:
    PvTable pv;
};

TEST_F(PvTableTest, NodeRowTakesItsMoveThenTheChildRow) {
    // The child at ply 3 holds a line up to position 5.
    pv.pvLength[3] = 5;
    const Move childMoves[] = {mv("e7e5"), mv("g1f3"), mv("b8c6")};
    const char* childTexts[] = {"e5", "Nf3", "Nc6"};
    for (int i = 3; i <= 5; ++i) {
        // The position in the line comes first and the ply second, so a length of 5 at ply 3 means
        // three moves, at positions 3 to 5.
        pv.pvMove[i][3] = childMoves[i - 3];
        pv.pvText[i][3].assign(childTexts[i - 3]);
    }
    updatePv(pv, 2, mv("e2e4"), "e4");
    EXPECT_EQ(pv.pvLength[2], 5);
    EXPECT_EQ(pv.pvMove[2][2], mv("e2e4"));
    EXPECT_EQ(pv.pvText[2][2].view(), "e4");
    for (int i = 3; i <= 5; ++i) {
        EXPECT_EQ(pv.pvMove[i][2], childMoves[i - 3]);
        EXPECT_EQ(pv.pvText[i][2].view(), childTexts[i - 3]);
    }
}

TEST_F(PvTableTest, TextsKeepSevenCharacters) {
    pv.pvLength[2] = 2;
    updatePv(pv, 1, mv("e7d8"), "exd8=Q+");
    EXPECT_EQ(pv.pvText[1][1].view(), "exd8=Q+");
    updatePv(pv, 1, mv("e7d8"), "overlongtext");
    EXPECT_EQ(pv.pvText[1][1].view(), "overlon");
}

TEST_F(PvTableTest, TheLastPlyHasARowOfItsOwn) {
    pv.pvLength[maxPly] = maxPly;
    updatePv(pv, maxPly - 1, mv("a2a3"), "a3");
    EXPECT_EQ(pv.pvLength[maxPly - 1], maxPly);
    updatePv(pv, maxPly, mv("a3a4"), "a4");
    EXPECT_EQ(pv.pvLength[maxPly], maxPly);
    EXPECT_EQ(pv.pvMove[maxPly][maxPly], mv("a3a4"));
}

}  // namespace
}  // namespace vantrell::testing
