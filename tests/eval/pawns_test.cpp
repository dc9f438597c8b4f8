#include "eval/pawns.h"

#include <gtest/gtest.h>

#include <string_view>

#include "eval_board.h"
#include "search/attacks.h"

namespace vantrell {
namespace {

using testing::at;
using testing::setUpBoard;

struct PostCase {
    std::string_view placement;
    std::string_view square;  // the pawn or knight asked about
    bool expected;
    std::string_view why;
};

// The pawn's colour is read from the board; computerColor is set to it, as the
// evaluation does while it scores the pawn.
void expectPawnPath(const PostCase& c) {
    Engine e;
    setUpBoard(e, c.placement);
    buildAttackMaps(e);
    const auto s = at(c.square);
    e.pos.computerColor = pieceColor(e.pos.board[s.file][s.row]);
    EXPECT_EQ(pawnPathIsFree(e, s.file, s.row), c.expected) << c.why;
    EXPECT_EQ(pawnPathIsFree(e, e.pos.computerColor, s.file, s.row), c.expected) << c.why;
}

TEST(PawnPathTest, EnemyKingFilesPiecesAndAttacksOnThePath) {
    const PostCase cases[] = {
        {"8/1P6/8/8/8/1k6/8/7K", "b7", false, "enemy king on the pawn's file"},
        {"8/1P6/8/8/8/2k5/8/7K", "b7", false, "enemy king one file off, one row to go"},
        {"8/1P6/8/8/8/3k4/8/7K", "b7", true, "enemy king two files off, one row to go"},
        {"8/8/8/1P6/8/8/8/5k1K", "b5", true, "king four files off, three rows to go"},
        {"8/8/8/1P6/8/8/8/4k2K", "b5", false, "king three files off, three rows to go"},
        {"4b2k/8/8/1P6/8/8/8/7K", "b5", false, "a bishop attacks the pawn's own square"},
        {"7k/8/8/1P6/8/8/8/7K", "b5", true, "nothing on or attacking the path"},
        {"1n5k/8/8/1P6/8/8/8/7K", "b5", false, "an enemy knight stands on the path"},
        {"3n3k/8/8/1P6/8/8/8/7K", "b5", false, "an enemy knight attacks b7 ahead"},
        {"7k/1N6/8/1P6/8/8/8/7K", "b5", true, "an own piece on the path does not stop it"},
        {"8/8/8/8/8/6p1/8/K7", "g3", true, "Black pawn, White king six files off"},
        {"8/8/8/8/8/6p1/8/5K2", "g3", false, "Black pawn, White king one file off"},
        {"8/8/8/8/8/6p1/7R/K7", "g3", false, "a rook attacks g2, ahead of the Black pawn"},
    };
    for (const auto& c : cases) expectPawnPath(c);
}

void expectKnightPost(const PostCase& c) {
    Engine e;
    setUpBoard(e, c.placement);
    const auto s = at(c.square);
    e.pos.computerColor = pieceColor(e.pos.board[s.file][s.row]);
    EXPECT_EQ(knightPostIsSafe(e, s.file, s.row), c.expected) << c.why;
    EXPECT_EQ(knightPostIsSafe(e, e.pos.computerColor, s.file, s.row), c.expected) << c.why;
}

TEST(KnightPostTest, EnemyPawnsOnTheNeighbouringFiles) {
    const PostCase cases[] = {
        {"8/8/8/8/2pN4/8/8/8", "d4", false, "White knight, Black pawn beside it"},
        {"8/8/8/8/3N4/2p5/8/8", "d4", false, "White knight, Black pawn one row behind"},
        {"8/8/8/8/3N4/8/2p5/8", "d4", true, "White knight, Black pawn two rows behind"},
        {"8/4p3/8/8/3N4/8/8/8", "d4", false, "White knight, Black pawn far ahead"},
        {"8/3p4/8/8/3N4/8/8/8", "d4", true, "a pawn on the knight's own file does not count"},
        {"8/8/8/2P5/3N4/8/8/8", "d4", true, "own pawns do not count"},
        {"8/8/1p6/N7/8/8/8/8", "a5", false, "a-file knight looks at the b-file"},
        {"8/p7/8/N7/8/8/8/8", "a5", true, "a-file knight does not look at its own file"},
        {"8/6p1/8/7N/8/8/8/8", "h5", false, "h-file knight looks at the g-file"},
        {"8/8/8/3n4/8/2P5/8/8", "d5", false, "Black knight, White pawn ahead of it"},
        {"8/8/8/3n4/8/8/4P3/8", "d5", false, "Black knight, White pawn on its start row"},
        {"8/8/2P5/3n4/8/8/8/8", "d5", true, "Black knight, White pawn already past it"},
        {"8/8/8/3n4/2P5/8/8/8", "d5", false, "Black knight, White pawn one row ahead"},
        {"8/8/8/2Pn4/8/8/8/8", "d5", true, "Black knight, White pawn beside it"},
        {"8/8/8/8/8/8/2PnP3/8", "d2", true, "Black knight on rank 2 looks at no row"},
        {"8/8/8/8/8/8/2P1P3/3n4", "d1", true, "Black knight on rank 1 looks at no row"},
    };
    for (const auto& c : cases) expectKnightPost(c);
}

}  // namespace
}  // namespace vantrell
