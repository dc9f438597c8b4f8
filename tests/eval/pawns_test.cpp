/*
 * Checks two yes-or-no questions behind the evaluation's terms: whether a pawn's way to promotion
 * is free, and whether enemy pawns leave a knight its post. Each case is a small FEN with a named
 * square. The helpers read it into a position, build the piece sets from that, and call the
 * function under test directly, so no score is involved. The pawn question also needs attack sets,
 * which are built from the piece sets and so must come after them. Rows count down the board: rank
 * 8 is row 1 and rank 1 is row 8.
 */
#include "eval/pawns.h"

#include <gtest/gtest.h>

#include <string_view>

#include "eval_board.h"

namespace vantrell {
namespace {

using testing::at;
using testing::chessFor;

struct PostCase {
    std::string_view fen;
    std::string_view square;  // the pawn or knight asked about
    bool expected;
    std::string_view why;
};

// The pawn's colour is read from the board.
void expectPawnPath(const PostCase& c) {
    const auto chess = chessFor(c.fen);
    const Position& pos = chess->pos;
    PieceSets pieces;
    buildPieceSets(pos, pieces);
    AttackSets attacks;
    buildAttackSets(pieces, attacks);
    const auto s = at(c.square);
    // The board lookup needs a pawn on the named square, because the colour decides which way the
    // path runs and whose pieces block it.
    const Color own = pieceColor(pos.board[s.file][s.row]);
    EXPECT_EQ(pawnPathIsFree(pos, pieces, attacks, own, s.file, s.row), c.expected) << c.why;
}

// The king cases pin the limit: the enemy king must be more files away than the pawn has rows to
// go. From b5 (row 4) White has three rows left, so a king on f1, four files off, is too far,
// while one on e1, three files off, is not.
TEST(PawnPathTest, EnemyKingFilesPiecesAndAttacksOnThePath) {
    // In the last three cases the Black king on a8 is there only because a position
    // has both kings: on the path of a Black pawn only White's pieces and attacks count.
    const PostCase cases[] = {
        {"8/1P6/8/8/8/1k6/8/7K w - -", "b7", false, "enemy king on the pawn's file"},
        {"8/1P6/8/8/8/2k5/8/7K w - -", "b7", false, "enemy king one file off, one row to go"},
        {"8/1P6/8/8/8/3k4/8/7K w - -", "b7", true, "enemy king two files off, one row to go"},
        {"8/8/8/1P6/8/8/8/5k1K w - -", "b5", true, "king four files off, three rows to go"},
        {"8/8/8/1P6/8/8/8/4k2K w - -", "b5", false, "king three files off, three rows to go"},
        {"4b2k/8/8/1P6/8/8/8/7K w - -", "b5", false, "a bishop attacks the pawn's own square"},
        {"7k/8/8/1P6/8/8/8/7K w - -", "b5", true, "nothing on or attacking the path"},
        {"1n5k/8/8/1P6/8/8/8/7K w - -", "b5", false, "an enemy knight stands on the path"},
        {"3n3k/8/8/1P6/8/8/8/7K w - -", "b5", false, "an enemy knight attacks b7 ahead"},
        {"7k/1N6/8/1P6/8/8/8/7K w - -", "b5", true, "an own piece on the path does not stop it"},
        {"k7/8/8/8/8/6p1/8/K7 w - -", "g3", true, "Black pawn, White king six files off"},
        {"k7/8/8/8/8/6p1/8/5K2 w - -", "g3", false, "Black pawn, White king one file off"},
        {"k7/8/8/8/8/6p1/7R/K7 w - -", "g3", false, "a rook attacks g2, ahead of the Black pawn"},
    };
    for (const auto& c : cases) expectPawnPath(c);
}

// The knight's colour is read from the board.
void expectKnightPost(const PostCase& c) {
    const auto chess = chessFor(c.fen);
    const Board& board = chess->pos.board;
    // Piece sets are enough here, as the answer depends on where enemy pawns stand and not on what
    // is attacked.
    PieceSets pieces;
    buildPieceSets(chess->pos, pieces);
    const auto s = at(c.square);
    const Color own = pieceColor(board[s.file][s.row]);
    EXPECT_EQ(knightPostIsSafe(pieces, own, s.file, s.row), c.expected) << c.why;
}

// The colours are not mirror images. For a White knight on d4 (row 5) a pawn on c4 or c3 still
// counts and one on c2 (row 7) does not. For a Black knight only rows ahead of it count, so on d5
// a pawn on c4 matters and one on c5 does not.
TEST(KnightPostTest, EnemyPawnsOnTheNeighbouringFiles) {
    // Only pawns count: the kings in the corners take no part.
    const PostCase cases[] = {
        {"k7/8/8/8/2pN4/8/8/7K w - -", "d4", false, "White knight, Black pawn beside it"},
        {"k7/8/8/8/3N4/2p5/8/7K w - -", "d4", false, "White knight, Black pawn one row behind"},
        {"k7/8/8/8/3N4/8/2p5/7K w - -", "d4", true, "White knight, Black pawn two rows behind"},
        {"k7/4p3/8/8/3N4/8/8/7K w - -", "d4", false, "White knight, Black pawn far ahead"},
        {"k7/3p4/8/8/3N4/8/8/7K w - -", "d4", true,
         "a pawn on the knight's own file does not count"},
        {"k7/8/8/2P5/3N4/8/8/7K w - -", "d4", true, "own pawns do not count"},
        {"7k/8/1p6/N7/8/8/8/7K w - -", "a5", false, "a-file knight looks at the b-file"},
        {"7k/p7/8/N7/8/8/8/7K w - -", "a5", true, "a-file knight does not look at its own file"},
        {"k7/6p1/8/7N/8/8/8/K7 w - -", "h5", false, "h-file knight looks at the g-file"},
        {"k7/8/8/3n4/8/2P5/8/7K w - -", "d5", false, "Black knight, White pawn ahead of it"},
        {"k7/8/8/3n4/8/8/4P3/7K w - -", "d5", false, "Black knight, White pawn on its start row"},
        {"k7/8/2P5/3n4/8/8/8/7K w - -", "d5", true, "Black knight, White pawn already past it"},
        {"k7/8/8/3n4/2P5/8/8/7K w - -", "d5", false, "Black knight, White pawn one row ahead"},
        {"k7/8/8/2Pn4/8/8/8/7K w - -", "d5", true, "Black knight, White pawn beside it"},
        {"k7/8/8/8/8/8/2PnP3/7K w - -", "d2", true, "Black knight on rank 2 looks at no row"},
        {"k7/8/8/8/8/8/2P1P3/3n3K w - -", "d1", true, "Black knight on rank 1 looks at no row"},
    };
    for (const auto& c : cases) expectKnightPost(c);
}

}  // namespace
}  // namespace vantrell
