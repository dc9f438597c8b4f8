/*
 * Asks which moves a side may play, in small positions where the answer can be counted by hand.
 * The queries are handed the search's own move lists, so the first test also compares those lists
 * before and after. The side is a separate argument and need not be the side to move.
 */
#include "search/legality.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <span>

#include "search_fixture.h"

namespace vantrell::testing {
namespace {

bool legal(Chess& c, Color side, const Move& m) {
    return isLegalMove(c.pos, c.t.lists, side, m);
}

int legalMoves(Chess& c, Color side, std::span<Move> out) {
    return listLegalMoves(c.pos, c.t.lists, side, out);
}

TEST(LegalityTest, AnswersWithoutDisturbingTheSearchLists) {
    auto c = chessFor("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    c->t.iterationDepth = 5;
    // Plies 1 and 2 hold real lists, one for each side, so a query that wrote over either would
    // differ from the copy.
    generateAt(*c, 1);
    c->pos.sideToMove = Black;
    generateAt(*c, 2);
    c->pos.sideToMove = White;
    const MoveLists before = c->t.lists;
    EXPECT_TRUE(legal(*c, White, mv("g1f3")));
    EXPECT_TRUE(legal(*c, Black, mv("e7e5")));
    EXPECT_FALSE(legal(*c, White, mv("e7e5")));
    EXPECT_FALSE(legal(*c, White, mv("e2e5")));
    EXPECT_FALSE(legal(*c, White, Move{}));
    // From e2 to row 9, one past the last row: a square off the board is refused.
    EXPECT_FALSE(legal(*c, White, makeMove(5, 7, 5, 9)));
    std::array<Move, 40> out{};
    EXPECT_EQ(legalMoves(*c, Black, out), 20);
    for (int ply = 1; ply <= maxPly; ++ply) {
        EXPECT_EQ(c->t.lists.moveCount[ply], before.moveCount[ply]);
        EXPECT_EQ(c->t.lists.moveList[ply], before.moveList[ply]);
    }
    EXPECT_EQ(c->t.lists.mobilityCount, before.mobilityCount);
    EXPECT_EQ(c->t.lists.promotionChoice, before.promotionChoice);
    // Asking about either side leaves the side to move as it was.
    EXPECT_EQ(c->pos.sideToMove, White);
}

TEST(LegalityTest, RejectsMovesThatLeaveTheKingAttacked) {
    auto c = chessFor("4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1");
    EXPECT_FALSE(legal(*c, White, mv("e2c3")));  // pinned knight
    EXPECT_FALSE(legal(*c, White, mv("e1e2")));  // onto its own piece
    EXPECT_TRUE(legal(*c, White, mv("e1d1")));
    // Stalemate: no legal move although the king has pseudo-legal ones.
    auto s = chessFor("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    std::array<Move, 10> out{};
    EXPECT_EQ(legalMoves(*s, Black, out), 0);
    auto checked = chessFor("k7/8/8/8/8/8/1q6/K7 w - - 0 1");  // only Kxb2
    EXPECT_EQ(legalMoves(*checked, White, out), 1);
    EXPECT_EQ(out[0], mv("a1b2"));
}

TEST(LegalityTest, PromotionListedOnceAndBufferLimit) {
    auto c = chessFor("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    std::array<Move, 20> out{};
    const int n = legalMoves(*c, White, out);
    EXPECT_EQ(n, 6);  // b7b8 and the king's five squares
    // The search's list holds b7b8 once for each of the four promotion pieces; here the copies
    // count as one move.
    EXPECT_EQ(std::count(out.begin(), out.begin() + n, mv("b7b8")), 1);
    std::array<Move, 2> small{};
    // Six moves exist but two fit: the result is the number stored, limited by the span.
    EXPECT_EQ(legalMoves(*c, White, small), 2);
}

TEST(LegalityTest, CastlingFollowsTheEnginesRule) {
    auto c = chessFor("1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
    EXPECT_TRUE(legal(*c, White, mv("e1g1")));
    // The king does not cross b1, yet the move is refused here, while canPieceMove accepts o-o-o
    // with b1 attacked.
    EXPECT_FALSE(legal(*c, White, mv("e1c1")));  // b1 is attacked
}

}  // namespace
}  // namespace vantrell::testing
