#include "search/movegen.h"

#include <gtest/gtest.h>

#include "search/attacks.h"
#include "search_fixture.h"

namespace vantrell::testing {
namespace {

constexpr const char* startFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

bool listHas(const Chess& c, int ply, const char* move) {
    return (" " + listText(c.t.lists, ply) + " ").find(std::string(" ") + move + " ") !=
           std::string::npos;
}

TEST(MoveGenTest, StartPositionOrderForBothColours) {
    const std::string white =
        "h2h3 h2h4 d2d3 d2d4 g1h3 g1f3 g2g3 g2g4 b1c3 b1a3 b2b3 b2b4 f2f3 f2f4 c2c3 c2c4 "
        "e2e3 e2e4 a2a3 a2a4";
    const std::string black =
        "h7h6 h7h5 g7g6 g7g5 g8h6 g8f6 f7f6 f7f5 e7e6 e7e5 d7d6 d7d5 c7c6 c7c5 b7b6 b7b5 "
        "b8c6 b8a6 a7a6 a7a5";
    auto c = chessFor(startFen);
    generateAt(*c, 1);
    EXPECT_EQ(listText(c->t.lists, 1), white);
    // Black to move at an even ply while the computer plays White: the side to
    // move names the side generated, the colours of the game stay as they are.
    c->pos.sideToMove = Black;
    generateAt(*c, 2);
    EXPECT_EQ(listText(c->t.lists, 2), black);
    EXPECT_EQ(c->pos.computerColor, White);
    EXPECT_EQ(c->pos.opponentColor, Black);
    // The same list when the computer plays Black at an odd ply.
    auto b = chessFor("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
    generateAt(*b, 3);
    EXPECT_EQ(listText(b->t.lists, 3), black);
    EXPECT_EQ(listText(c->t.lists, 1), white);  // ply 1's list untouched by the other plies
}

TEST(MoveGenTest, PieceOrderWithinOnePiece) {
    // Knight, king and queen candidates in their fixed orders.
    auto c = chessFor("7k/8/8/3N4/8/8/8/K7 w - - 0 1");
    generateAt(*c, 1);
    // The king comes first in the sorted list here.
    EXPECT_EQ(listText(c->t.lists, 1), "a1a2 a1b2 a1b1 d5f4 d5f6 d5b4 d5b6 d5e3 d5e7 d5c3 d5c7");
    auto q = chessFor("7k/8/8/8/8/8/1p6/QK6 w - - 0 1");
    generateAt(*q, 1);
    EXPECT_EQ(listText(q->t.lists, 1),
              "a1a2 a1a3 a1a4 a1a5 a1a6 a1a7 a1a8 a1b2 b1a2 b1b2 b1c2 b1c1");
}

TEST(MoveGenTest, BlockedPawns) {
    // e2 blocked at once: no push; d2 blocked two ahead: single push only.
    auto c = chessFor("4k3/8/8/8/3n4/8/3P4/4KB2 w - - 0 1");
    c->pos.board[5][6] = BlackKnight;  // e3, added after set-up to keep the list simple
    c->pos.board[5][7] = WhitePawn;    // e2
    buildPieceList(c->pos);
    countPawnsOnFiles(c->pos);
    ASSERT_EQ(positionInconsistency(c->pos), "");
    generateAt(*c, 1);
    EXPECT_TRUE(listHas(*c, 1, "d2d3"));
    EXPECT_FALSE(listHas(*c, 1, "d2d4"));
    EXPECT_FALSE(listHas(*c, 1, "e2e3"));
    EXPECT_FALSE(listHas(*c, 1, "e2e4"));
}

TEST(MoveGenTest, PromotionPushComesFourTimes) {
    auto c = chessFor("7k/1P6/8/8/8/8/8/K7 w - - 0 1");
    generateAt(*c, 1);
    EXPECT_EQ(listText(c->t.lists, 1), "a1a2 a1b2 a1b1 b7b8 b7b8 b7b8 b7b8");
    EXPECT_EQ(c->t.lists.mobilityCount[2][2], 1);
}

TEST(MoveGenTest, EnPassantOnlyRightAfterTheDoublePush) {
    auto c = chessFor("4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1");
    // ply 1: White pushes e2e4.
    generateAt(*c, 1);
    saveAt(*c, 1);
    makeAt(*c, 1, mv("e2e4"), 1);
    EXPECT_TRUE(c->pos.doublePushed[White][5]);
    generateAt(*c, 2);
    EXPECT_TRUE(listHas(*c, 2, "d4e3"));
    // ply 2: Black waits; ply 3: White's node clears White's double pushes, as the search does.
    saveAt(*c, 2);
    makeAt(*c, 2, mv("e8d8"), 1);
    c->pos.doublePushed[White].fill(false);
    generateAt(*c, 3);
    saveAt(*c, 3);
    makeAt(*c, 3, mv("e1d1"), 1);
    generateAt(*c, 4);
    EXPECT_FALSE(listHas(*c, 4, "d4e3"));
    EXPECT_TRUE(listHas(*c, 4, "d4d3"));
}

TEST(MoveGenTest, EnPassantOnlyOntoAnEmptySquare) {
    // The flag is set but a White knight stands on e3: d4xe3 is an ordinary capture, once.
    auto c = chessFor("4k3/8/8/8/3pP3/4N3/8/4K3 b - - 0 1");
    c->pos.doublePushed[White][5] = true;
    generateAt(*c, 1);
    const std::string list = " " + listText(c->t.lists, 1) + " ";
    EXPECT_NE(list.find(" d4e3 "), std::string::npos);
    EXPECT_EQ(list.find(" d4e3 "), list.rfind(" d4e3 "));
    EXPECT_NE(list.find(" d4d3 "), std::string::npos);
}

TEST(MoveGenTest, CastlingRules) {
    struct Case {
        const char* fen;
        bool kingSide;
        bool queenSide;
        const char* why;
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, true, "both free"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", false, true, "king rook has moved"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", false, false, "king has moved"},
        {"1r2k2r/8/8/8/8/8/8/R3K2R w KQk - 0 1", true, false, "b1 attacked, c1 and d1 free"},
        {"2r1k2r/8/8/8/8/8/8/R3K2R w KQk - 0 1", true, false, "c1 attacked"},
        {"r3k1r1/8/8/8/8/8/8/R3K2R w KQq - 0 1", false, true, "g1 attacked"},
        {"r3k2r/8/8/8/8/8/8/RN2K1NR w KQkq - 0 1", false, false, "pieces in between"},
        {"r3k2r/8/4r3/8/8/8/8/R3K2R w KQkq - 0 1", false, false, "in check"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", true, true, "Black, both free"},
        {"r3k2r/8/8/8/8/8/8/1R2K2R b KQkq - 0 1", true, false, "Black, b8 attacked"},
    };
    for (const Case& test : cases) {
        auto c = chessFor(test.fen);
        const bool white = c->pos.sideToMove == White;
        generateAt(*c, 1);
        EXPECT_EQ(listHas(*c, 1, white ? "e1g1" : "e8g8"), test.kingSide) << test.why;
        EXPECT_EQ(listHas(*c, 1, white ? "e1c1" : "e8c8"), test.queenSide) << test.why;
    }
}

TEST(MoveGenTest, NoCastlingAfterTheRookIsTakenOnItsCorner) {
    // Black's bishop takes the h1 rook; White's flags stay clear, yet no e1g1 follows.
    auto c = chessFor("4k3/8/8/8/8/8/6b1/R3K2R b KQ - 0 1");
    generateAt(*c, 1);
    saveAt(*c, 1);
    makeAt(*c, 1, mv("g2h1"), 1);
    EXPECT_FALSE(c->pos.kingRookMoved[White]);
    generateAt(*c, 2);
    EXPECT_FALSE(listHas(*c, 2, "e1g1"));
    EXPECT_TRUE(listHas(*c, 2, "e1c1"));
}

// Makes each move of the ply's list and reports whether any leaves its king attacked.
bool anyIllegal(Chess& c, int ply) {
    const Color me = c.pos.sideToMove;
    saveAt(c, ply);
    bool found = false;
    for (int i = 1; i <= c.t.lists.moveCount[ply]; ++i) {
        const Move m = c.t.lists.moveList[ply][i];
        makeAt(c, ply, m, i);
        found = found || inCheck(c.pos, c.t.attacks, me);
        unmakeAt(c, ply, m);
    }
    return found;
}

TEST(MoveGenTest, InCheckOnlyLegalMovesOtherwisePseudoLegal) {
    // Not in check: the pinned knight on e2 still gets its moves.
    auto free = chessFor("4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1");
    generateAt(*free, 1);
    EXPECT_TRUE(listHas(*free, 1, "e2c3"));
    EXPECT_TRUE(anyIllegal(*free, 1));
    // In check from a rook on e8 with a pinned knight on f2 (bishop h4): only legal moves.
    auto checked = chessFor("4r1k1/8/8/8/7b/2N5/5N2/4K3 w - - 0 1");
    generateAt(*checked, 1);
    EXPECT_EQ(listText(checked->t.lists, 1), "e1d2 e1d1 e1f1 c3e2 c3e4");
    EXPECT_FALSE(anyIllegal(*checked, 1));
}

TEST(MoveGenTest, NoMovesAtAll) {
    auto c = chessFor("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");  // mated on the back rank
    c->t.lists.moveCount[1] = 7;
    generateAt(*c, 1);
    EXPECT_EQ(c->t.lists.moveCount[1], 0);
}

TEST(MoveGenTest, ListStopsAtOneHundredMoves) {
    // 218 legal moves for White.
    auto c = chessFor("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1");
    generateAt(*c, 1);
    ASSERT_EQ(c->t.lists.moveCount[1], maxMovesPerPly);
    for (int i = 1; i <= maxMovesPerPly; ++i) {
        const Move m = c->t.lists.moveList[1][i];
        EXPECT_EQ(pieceColor(c->pos.board[m.fromFile][m.fromRow]), White);
    }
}

TEST(MoveGenTest, PawnOnItsOwnPromotionRowMakesNoMove) {
    // A White pawn on a8 and a Black pawn on h1, as a loaded position may hold them.
    auto c = chessFor("P3k3/8/8/8/8/8/8/4K2p w - - 0 1");
    generateAt(*c, 1);
    EXPECT_EQ(listText(c->t.lists, 1), "e1d2 e1d1 e1e2 e1f2 e1f1");
    c->pos.sideToMove = Black;
    generateAt(*c, 2);
    EXPECT_EQ(listText(c->t.lists, 2), "e8d8 e8d7 e8e7 e8f8 e8f7");
}

TEST(MoveGenTest, MobilityCountsAtPliesOneAndTwo) {
    auto c = chessFor(startFen);
    c->t.iterationDepth = 3;  // ply 1 keeps the counts from before at depth 3 and beyond
    c->t.lists.mobilityCount[1][1] = 9;
    generateAt(*c, 1);
    EXPECT_EQ(c->t.lists.mobilityCount[1][1], 9);
    EXPECT_EQ(c->t.lists.mobilityCount[7][8], 2);  // g1: Nh3, Nf3
    c->pos.sideToMove = Black;
    generateAt(*c, 2);  // ply 2 always starts afresh
    EXPECT_EQ(c->t.lists.mobilityCount[7][8], 0);
    EXPECT_EQ(c->t.lists.mobilityCount[7][1], 2);  // g8
    c->pos.sideToMove = White;
    generateAt(*c, 3);
    EXPECT_EQ(c->t.lists.mobilityCount[7][8], 0);
    c->t.iterationDepth = 2;
    generateAt(*c, 1);
    EXPECT_EQ(c->t.lists.mobilityCount[7][1], 0);
    EXPECT_EQ(c->t.lists.mobilityCount[7][8], 2);
}

}  // namespace
}  // namespace vantrell::testing
