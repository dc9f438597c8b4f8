#include "search/attacks.h"

#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace vantrell::testing {
namespace {

TEST(AttacksTest, StartPositionWhiteCounts) {
    auto e = engineFor("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    buildAttackMaps(*e);
    const int expected[3][8] = {
        {2, 2, 3, 2, 2, 3, 2, 2},  // rank 3 (row 6)
        {1, 1, 1, 4, 4, 1, 1, 1},  // rank 2 (row 7)
        {0, 1, 1, 1, 1, 1, 1, 0},  // rank 1 (row 8)
    };
    for (int row = 6; row <= 8; ++row) {
        for (int f = 1; f <= 8; ++f) {
            EXPECT_EQ(e->attacks.attackCount[f][row][White], expected[row - 6][f - 1])
                << fileLetter(f) << rankDigit(row);
            // Black's counts mirror White's.
            EXPECT_EQ(e->attacks.attackCount[f][9 - row][Black], expected[row - 6][f - 1]);
        }
    }
    const auto& d2 = e->attacks.attackKinds[4][7][White];
    EXPECT_EQ(d2[5], 1);  // queen
    EXPECT_EQ(d2[6], 1);  // king
    EXPECT_EQ(d2[3], 1);  // bishop
    EXPECT_EQ(d2[4], 1);  // knight
    EXPECT_EQ(d2[1] + d2[2], 0);
    EXPECT_EQ(e->attacks.attackCount[5][4][White], 0);  // e4: nothing reaches it yet
}

TEST(AttacksTest, QueenCountsAsQueenAlongFilesAndDiagonals) {
    auto e = engineFor("4k3/8/8/8/3Q4/8/8/4K3 w - - 0 1");
    buildAttackMaps(*e);
    const auto& maps = e->attacks;
    for (const auto& [f, r] :
         {std::pair{4, 1}, std::pair{7, 2}, std::pair{1, 5}, std::pair{1, 8}}) {
        EXPECT_EQ(maps.attackKinds[f][r][White][5], 1) << fileLetter(f) << rankDigit(r);
        EXPECT_EQ(maps.attackKinds[f][r][White][2] + maps.attackKinds[f][r][White][3], 0);
    }
    EXPECT_EQ(e->pos.board[4][5], WhiteQueen);
    // The six kind counts add up to the total on every square.
    for (int f = 1; f <= 8; ++f) {
        for (int r = 1; r <= 8; ++r) {
            int sum = 0;
            for (int k = 1; k <= 6; ++k) sum += maps.attackKinds[f][r][White][k];
            EXPECT_EQ(sum, maps.attackCount[f][r][White]);
        }
    }
}

TEST(AttacksTest, RaysStopAtTheFirstPiece) {
    // Rooks on a1 and a3: a3 is defended by a1, a4 and beyond only by the front rook.
    auto e = engineFor("4k3/8/8/8/8/R7/8/R3K3 w - - 0 1");
    buildAttackMaps(*e);
    EXPECT_EQ(e->attacks.attackKinds[1][6][White][2], 1);  // a3
    EXPECT_EQ(e->attacks.attackKinds[1][5][White][2], 1);  // a4
    EXPECT_EQ(e->attacks.attackKinds[1][7][White][2], 2);  // a2, between them
    // A king blocks a ray like any piece: nothing beyond e1 on the first rank from a1.
    EXPECT_EQ(e->attacks.attackKinds[6][8][White][2], 0);
    EXPECT_EQ(e->attacks.attackKinds[5][8][White][2], 1);
}

TEST(AttacksTest, PawnOnTheEdgeAttacksOneSquare) {
    auto e = engineFor("4k3/8/8/8/8/8/7P/4K3 w - - 0 1");
    buildAttackMaps(*e);
    EXPECT_EQ(e->attacks.attackKinds[7][6][White][1], 1);  // g3
    int pawnAttacks = 0;
    for (int f = 1; f <= 8; ++f)
        for (int r = 1; r <= 8; ++r) pawnAttacks += e->attacks.attackKinds[f][r][White][1];
    EXPECT_EQ(pawnAttacks, 1);
}

TEST(AttacksTest, InCheckAndCapturedEntries) {
    auto e = engineFor("4k3/8/8/8/8/8/4r3/4K3 w - - 0 1");
    EXPECT_TRUE(inCheck(*e, White));
    EXPECT_FALSE(inCheck(*e, Black));
    // A piece marked captured in the list attacks nothing.
    e->pos.pieceCaptured[e->pos.squareIndex[packSquare(5, 7)]] = 1;
    EXPECT_FALSE(inCheck(*e, White));
}

}  // namespace
}  // namespace vantrell::testing
