#include "search/legality.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "engine_fixture.h"
#include "search/movegen.h"

namespace vantrell::testing {
namespace {

TEST(LegalityTest, AnswersWithoutDisturbingTheSearchLists) {
    auto e = engineFor("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    e->iterationDepth = 5;
    generateMoves(*e, 1);
    generateMoves(*e, 2);
    const MoveLists before = e->lists;
    EXPECT_TRUE(isLegalMove(*e, White, mv("g1f3")));
    EXPECT_TRUE(isLegalMove(*e, Black, mv("e7e5")));
    EXPECT_FALSE(isLegalMove(*e, White, mv("e7e5")));
    EXPECT_FALSE(isLegalMove(*e, White, mv("e2e5")));
    EXPECT_FALSE(isLegalMove(*e, White, Move{}));
    EXPECT_FALSE(isLegalMove(*e, White, makeMove(5, 7, 5, 9)));
    std::array<Move, 40> out{};
    EXPECT_EQ(listLegalMoves(*e, Black, out), 20);
    for (int ply = 1; ply <= maxPly; ++ply) {
        EXPECT_EQ(e->lists.moveCount[ply], before.moveCount[ply]);
        EXPECT_EQ(e->lists.moveList[ply], before.moveList[ply]);
    }
    EXPECT_EQ(e->lists.mobilityCount, before.mobilityCount);
    EXPECT_EQ(e->lists.promotionChoice, before.promotionChoice);
}

TEST(LegalityTest, RejectsMovesThatLeaveTheKingAttacked) {
    auto e = engineFor("4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1");
    EXPECT_FALSE(isLegalMove(*e, White, mv("e2c3")));  // pinned knight
    EXPECT_FALSE(isLegalMove(*e, White, mv("e1e2")));  // onto its own piece
    EXPECT_TRUE(isLegalMove(*e, White, mv("e1d1")));
    // Stalemate: no legal move although the king has pseudo-legal ones.
    auto s = engineFor("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    std::array<Move, 10> out{};
    EXPECT_EQ(listLegalMoves(*s, Black, out), 0);
    auto checked = engineFor("k7/8/8/8/8/8/1q6/K7 w - - 0 1");  // only Kxb2
    EXPECT_EQ(listLegalMoves(*checked, White, out), 1);
    EXPECT_EQ(out[0], mv("a1b2"));
}

TEST(LegalityTest, PromotionListedOnceAndBufferLimit) {
    auto e = engineFor("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    std::array<Move, 20> out{};
    const int n = listLegalMoves(*e, White, out);
    EXPECT_EQ(n, 6);  // b7b8 and the king's five squares
    EXPECT_EQ(std::count(out.begin(), out.begin() + n, mv("b7b8")), 1);
    std::array<Move, 2> small{};
    EXPECT_EQ(listLegalMoves(*e, White, small), 2);
}

TEST(LegalityTest, CastlingFollowsTheEnginesRule) {
    auto e = engineFor("1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
    EXPECT_TRUE(isLegalMove(*e, White, mv("e1g1")));
    EXPECT_FALSE(isLegalMove(*e, White, mv("e1c1")));  // b1 is attacked
}

}  // namespace
}  // namespace vantrell::testing
