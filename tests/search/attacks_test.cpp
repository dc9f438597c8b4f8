#include "search/attacks.h"

#include <gtest/gtest.h>

#include "support/chess_fixture.h"

namespace vantrell::testing {
namespace {

TEST(AttacksTest, StartPositionWhiteCounts) {
    auto c = chessFor("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    buildAttackMaps(c->pos, c->t.attacks);
    const int expected[3][8] = {
        {2, 2, 3, 2, 2, 3, 2, 2},  // rank 3 (row 6)
        {1, 1, 1, 4, 4, 1, 1, 1},  // rank 2 (row 7)
        {0, 1, 1, 1, 1, 1, 1, 0},  // rank 1 (row 8)
    };
    for (int row = 6; row <= 8; ++row) {
        for (int f = 1; f <= 8; ++f) {
            EXPECT_EQ(c->t.attacks.attackCount[f][row][White], expected[row - 6][f - 1])
                << fileLetter(f) << rankDigit(row);
            // Black's counts mirror White's.
            EXPECT_EQ(c->t.attacks.attackCount[f][9 - row][Black], expected[row - 6][f - 1]);
        }
    }
    const auto& d2 = c->t.attacks.attackKinds[4][7][White];
    EXPECT_EQ(d2[Queen], 1);
    EXPECT_EQ(d2[King], 1);
    EXPECT_EQ(d2[Bishop], 1);
    EXPECT_EQ(d2[Knight], 1);
    EXPECT_EQ(d2[Pawn] + d2[Rook], 0);
    EXPECT_EQ(c->t.attacks.attackCount[5][4][White], 0);  // e4: nothing reaches it yet
}

TEST(AttacksTest, QueenCountsAsQueenAlongFilesAndDiagonals) {
    auto c = chessFor("4k3/8/8/8/3Q4/8/8/4K3 w - - 0 1");
    buildAttackMaps(c->pos, c->t.attacks);
    const auto& maps = c->t.attacks;
    for (const auto& [f, r] :
         {std::pair{4, 1}, std::pair{7, 2}, std::pair{1, 5}, std::pair{1, 8}}) {
        EXPECT_EQ(maps.attackKinds[f][r][White][Queen], 1) << fileLetter(f) << rankDigit(r);
        EXPECT_EQ(maps.attackKinds[f][r][White][Rook] + maps.attackKinds[f][r][White][Bishop], 0);
    }
    EXPECT_EQ(c->pos.board[4][5], WhiteQueen);
    // The six kind counts add up to the total on every square.
    for (int f = 1; f <= 8; ++f) {
        for (int r = 1; r <= 8; ++r) {
            int sum = 0;
            for (int k = Pawn; k <= King; ++k) sum += maps.attackKinds[f][r][White][k];
            EXPECT_EQ(sum, maps.attackCount[f][r][White]);
        }
    }
}

TEST(AttacksTest, RaysStopAtTheFirstPiece) {
    // Rooks on a1 and a3: a3 is defended by a1, a4 and beyond only by the front rook.
    auto c = chessFor("4k3/8/8/8/8/R7/8/R3K3 w - - 0 1");
    buildAttackMaps(c->pos, c->t.attacks);
    EXPECT_EQ(c->t.attacks.attackKinds[1][6][White][Rook], 1);  // a3
    EXPECT_EQ(c->t.attacks.attackKinds[1][5][White][Rook], 1);  // a4
    EXPECT_EQ(c->t.attacks.attackKinds[1][7][White][Rook], 2);  // a2, between them
    // A king blocks a ray like any piece: nothing beyond e1 on the first rank from a1.
    EXPECT_EQ(c->t.attacks.attackKinds[6][8][White][Rook], 0);
    EXPECT_EQ(c->t.attacks.attackKinds[5][8][White][Rook], 1);
}

TEST(AttacksTest, PawnOnTheEdgeAttacksOneSquare) {
    auto c = chessFor("4k3/8/8/8/8/8/7P/4K3 w - - 0 1");
    buildAttackMaps(c->pos, c->t.attacks);
    EXPECT_EQ(c->t.attacks.attackKinds[7][6][White][Pawn], 1);  // g3
    int pawnAttacks = 0;
    for (int f = 1; f <= 8; ++f)
        for (int r = 1; r <= 8; ++r) pawnAttacks += c->t.attacks.attackKinds[f][r][White][Pawn];
    EXPECT_EQ(pawnAttacks, 1);
}

TEST(AttacksTest, InCheckAndCapturedEntries) {
    auto c = chessFor("4k3/8/8/8/8/8/4r3/4K3 w - - 0 1");
    EXPECT_TRUE(inCheck(c->pos, c->t.attacks, White));
    EXPECT_FALSE(inCheck(c->pos, c->t.attacks, Black));
    // A piece marked captured in the list attacks nothing.
    c->pos.pieceCaptured[c->pos.squareIndex[packSquare(5, 7)]] = true;
    EXPECT_FALSE(inCheck(c->pos, c->t.attacks, White));
}

// The check test after a move walks from the king's recorded square towards the
// square the move left. When a piece leaves that very square (the record went
// stale: a king taken in a search from an impossible position) there is no line
// to walk; the square is tested whole instead of stepping by nothing for ever,
// and debug builds stop on it.
TEST(AttacksTest, AStaleKingSquareEndsTheCheckTest) {
    auto c = chessFor("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    Position& pos = c->pos;
    pos.kingFile[White] = 1;  // a1, where the rook stands
    pos.kingRow[White] = 8;
    pos.board[1][4] = WhiteRook;  // the rook has gone from a1 to a5
    pos.board[1][8] = Empty;
    const Move rookUp = mv("a1a5");
    EXPECT_DEBUG_DEATH(EXPECT_FALSE(kingAttackedAfterMove(pos, White, rookUp, false)),
                       "did not move");
    pos.board[2][6] = BlackKnight;  // b3 attacks a1
    EXPECT_DEBUG_DEATH(EXPECT_TRUE(kingAttackedAfterMove(pos, White, rookUp, false)),
                       "did not move");
}

}  // namespace
}  // namespace vantrell::testing
