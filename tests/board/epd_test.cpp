/*
 * Feeds single test-suite lines to parseProblemLine and checks the engine position and the best
 * moves it fills in. A line is made of four position fields followed by operations, of which "bm"
 * supplies the moves. The tests go from one ordinary line through the operand rules and the
 * castling and en-passant flags to lines that must be refused with a reason. Best moves are
 * compared as plain text, in slots counted from 1.
 */
#include "board/epd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrell {
namespace {

constexpr const char* exampleLine =
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - bm Bb5;";

TEST(EpdTest, ExampleLineSetsUpThePosition) {
    EpdProblem p;
    std::string reason;
    ASSERT_TRUE(parseProblemLine(exampleLine, p, &reason)) << reason;
    EXPECT_EQ(p.position.sideToMove, White);
    // The first index is the file, counted from a, and the second the row, counted down from the
    // eighth rank. So e1 is [5][8] and c6 is [3][3].
    EXPECT_EQ(p.position.board[5][8], WhiteKing);
    EXPECT_EQ(p.position.board[3][3], BlackKnight);  // c6
    EXPECT_EQ(p.position.board[6][6], WhiteKnight);  // f3
    EXPECT_EQ(p.position.board[7][8], Empty);        // g1
    for (Color c : {Black, White}) {
        EXPECT_FALSE(p.position.kingMoved[c]);
        EXPECT_FALSE(p.position.kingRookMoved[c]);
        EXPECT_FALSE(p.position.queenRookMoved[c]);
        EXPECT_FALSE(p.position.hasCastled[c]);
        for (int f = 1; f <= 8; ++f) EXPECT_FALSE(p.position.doublePushed[c][f]);
    }
    EXPECT_EQ(p.bestMoves[1], "Bb5");
    // The slots behind the last operand must be empty, because an empty slot is what marks the end
    // of the list.
    for (int k = 2; k <= 10; ++k) EXPECT_TRUE(p.bestMoves[k].empty());
}

TEST(EpdTest, BestMoveOperands) {
    struct Case {
        const char* operations;
        std::vector<std::string> best;
    };
    const Case cases[] = {
        {"bm Qxf7+ Nd5;", {"Qxf7+", "Nd5"}},
        {"id \"WAC.001\"; bm Qg6;", {"Qg6"}},
        {"bm Qg6; id \"WAC.001\";", {"Qg6"}},
        {"id \"abm 1\"; bm Nf3;", {"Nf3"}},          // "bm" inside another operation
        {"c0 \"bm here; no\"; bm Rg3;", {"Rg3"}},    // a quoted ';'
        {"bm  Qg6   Rxb2 ;", {"Qg6", "Rxb2"}},       // blank runs separate
        {"bm a1 b2 c3 d4 e5 f6 g7 h8 a2 b3 c4 d5;",  // ten at most
         {"a1", "b2", "c3", "d4", "e5", "f6", "g7", "h8", "a2", "b3"}},
        {"bm Qxh7+abcdefgh;", {"Qxh7+abcde"}},  // ten characters kept
    };
    // One board serves all cases, and its trailing blank separates the last field from the
    // operations. The operands need not be legal moves here: a1 or Qxh7+abcde is kept as text.
    const std::string position = "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - ";
    for (const Case& c : cases) {
        EpdProblem p;
        std::string reason;
        ASSERT_TRUE(parseProblemLine(position + c.operations, p, &reason))
            << c.operations << ": " << reason;
        std::vector<std::string> got;
        // Collecting stops at the first empty slot or after the tenth, so comparing whole vectors
        // checks the number of moves as well as their order. Of the twelve operands, c4 and d5 are
        // dropped.
        for (int k = 1; k <= 10 && !p.bestMoves[k].empty(); ++k) got.push_back(p.bestMoves[k]);
        EXPECT_EQ(got, c.best) << c.operations;
    }
}

TEST(EpdTest, CastlingAndEnPassantFields) {
    EpdProblem p;
    std::string reason;
    // A single missing right marks just that rook as moved and leaves the king unmoved. The field
    // e3 sets the flag of the white pawn on e4, file 5, even though Black has no pawn that could
    // take it.
    ASSERT_TRUE(parseProblemLine("r3k2r/8/8/8/4P3/8/8/R3K2R b Kq e3 bm o-o-o;", p, &reason));
    EXPECT_EQ(p.position.sideToMove, Black);
    EXPECT_FALSE(p.position.kingRookMoved[White]);
    EXPECT_TRUE(p.position.queenRookMoved[White]);
    EXPECT_FALSE(p.position.kingMoved[White]);
    EXPECT_FALSE(p.position.hasCastled[White]);
    EXPECT_FALSE(p.position.queenRookMoved[Black]);
    EXPECT_TRUE(p.position.kingRookMoved[Black]);
    EXPECT_TRUE(p.position.doublePushed[White][5]);

    // With no rights at all, the king, both rooks and hasCastled are set for both sides. Since p
    // still holds the previous problem, this also shows that old flags are overwritten.
    ASSERT_TRUE(parseProblemLine("r3k2r/8/8/8/8/8/8/R3K2R w - - bm Kf1;", p, &reason));
    for (Color c : {Black, White}) {
        EXPECT_TRUE(p.position.kingMoved[c]);
        EXPECT_TRUE(p.position.kingRookMoved[c]);
        EXPECT_TRUE(p.position.queenRookMoved[c]);
        EXPECT_TRUE(p.position.hasCastled[c]);
    }
}

TEST(EpdTest, UnusableLinesGiveAReason) {
    // In the first impossible board the queen on h5 reaches e8 over g6 and the empty f7 while
    // White is to move. In the second the kings stand on a1 and b1.
    const char* lines[] = {
        "8/8/8/8/8/8/8/8 w - -",                       // no operations
        "8/8/8/8/8/8/8/K6k w - - id \"x\";",           // no bm
        "8/8/8/8/8/8/8/K6k w - - bm Kb1",              // bm without ';'
        "8/8/8/8/8/8/8/K6k w - - bm ;",                // bm without a move
        "8/8/8/8/8/8/8/K6k bm Kb1;",                   // too few fields
        "8/8/8/8/8/8/8/K6k - - bm Kb1;",               // no side letter
        "rnbqkbnrrrrr/8/8/8/8/8/8/K6k w - - bm Kb1;",  // a row of twelve
        "8/8/8/8/8/8/8/8/8/K6k w - - bm Kb1;",         // ten rows
        "8/8/8/K6k w - - bm Kb1;",                     // too few squares
        // Impossible: the side not to move in check, the kings side by side.
        "rnbqkbnr/ppppp1pp/8/7Q/8/8/PPPPPPPP/RNB1KBNR w KQkq - bm Qxe8; id \"k\";",
        "8/8/8/8/8/8/8/Kk6 w - - bm Kb2;",
    };
    for (const char* line : lines) {
        EpdProblem p;
        // A fresh string for each line keeps an earlier reason from passing as this one's. Any
        // text will do, as the wording is not fixed here.
        std::string reason;
        EXPECT_FALSE(parseProblemLine(line, p, &reason)) << line;
        EXPECT_FALSE(reason.empty()) << line;
    }
}

}  // namespace
}  // namespace vantrell
