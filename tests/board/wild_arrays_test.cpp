/*
 * Sets up the starting arrays of the chess variants and reads the rows back as text, upper case
 * for White and a space for an empty square. Variants with a fixed array are compared with exact
 * strings. The random ones are drawn up to 500 times: the rules of the variant are checked on each
 * draw, while a property that only some draws show is noted in a variable outside the lambda and
 * tested after the loop.
 */
#include "board/wild_arrays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "board/position.h"
#include "support/memory_console.h"

namespace vantrell {
namespace {

// The eight letters of a row, file a to h.
std::string rowText(const Board& board, int row) {
    // The board is indexed file first and from 1, the string from 0, so text[3] is the d file and
    // text[4] the e file.
    std::string out;
    for (int f = 1; f <= 8; ++f) out += pieceLetter(board[f][row]);
    return out;
}

// Sorting drops the placement, so two ranks compare equal when they hold the same pieces in any
// order.
std::string sorted(std::string s) {
    std::sort(s.begin(), s.end());
    return s;
}

std::string lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Rows 2 to 7 as a variant with pawns on the given rows must have them.
void expectPawns(const Board& board, int whiteRow, int blackRow) {
    // The rows without pawns are checked too, so a piece that setUpWild failed to clear shows up
    // as a letter among the spaces.
    for (int row = 2; row <= 7; ++row) {
        const std::string expected =
            row == whiteRow ? "PPPPPPPP" : (row == blackRow ? "pppppppp" : "        ");
        EXPECT_EQ(rowText(board, row), expected) << "row " << row;
    }
}

// row1 is rank 8 and row8 is rank 1, so a case with upper-case letters in row1, such as variant 5,
// has White at the top of the board.
struct FixedCase {
    int variant;
    std::string row1, row8;
    int whitePawnRow, blackPawnRow;
};

TEST(WildArraysTest, FixedArrays) {
    const FixedCase cases[] = {
        {99, "rnbqkbnr", "RNBQKBNR", 7, 2}, {8, "rnbqkbnr", "RNBQKBNR", 5, 4},
        {0, "rnbkqbnr", "RNBQKBNR", 7, 2},  {5, "RNBQKBNR", "rnbqkbnr", 2, 7},
        {6, "rnbqkbnr", "RNBQKBNR", 7, 2},  // no such variant: normal chess
    };
    for (const FixedCase& c : cases) {
        MemoryConsole con;
        Board board{};
        board[4][4] = WhiteQueen;  // left over from an earlier game
        setUpWild(board, c.variant, con);
        EXPECT_EQ(rowText(board, 1), c.row1) << c.variant;
        EXPECT_EQ(rowText(board, 8), c.row8) << c.variant;
        expectPawns(board, c.whitePawnRow, c.blackPawnRow);
    }
    // Normal chess is the standard array.
    MemoryConsole con;
    Position pos;
    setStandardStart(pos);
    setUpWild(pos.board, 99, con);
    EXPECT_EQ(pos.board, pos.startBoard);
}

// Runs a random variant many times, with a fresh seed each time.
template <typename Check>
void forManyDraws(int variant, Check check) {
    MemoryConsole con;
    for (int draw = 0; draw < 500; ++draw) {
        // One console serves the whole loop, so it must be advanced before each setup; this step
        // is what gives the draws different seeds.
        con.advance(1);
        Board board{};
        setUpWild(board, variant, con);
        SCOPED_TRACE("variant " + std::to_string(variant) + " draw " + std::to_string(draw) + ": " +
                     rowText(board, 1) + "/" + rowText(board, 8));
        expectPawns(board, 7, 2);
        check(board);
        // Stops at the first bad draw, so that one broken rule doesn't fill the output with
        // hundreds of failures.
        if (::testing::Test::HasFailure()) return;
    }
}

// Along one rank the square colours alternate, so the parity of the index stands for the colour:
// in RNBQKBNR the bishops are at 2 and 5, one even and one odd. With no bishop at all, first + 1
// wraps to 0, the second search fails as well and the result is false.
bool bishopsOnOppositeColors(const std::string& rank, char bishop) {
    const auto first = rank.find(bishop);
    const auto second = rank.find(bishop, first + 1);
    return first != std::string::npos && second != std::string::npos && (first % 2) != (second % 2);
}

TEST(WildArraysTest, VariantOneKeepsKingsRooksAndBishopColors) {
    std::string whiteKingFiles;
    forManyDraws(1, [&](const Board& board) {
        const std::string white = rowText(board, 8);
        const std::string black = rowText(board, 1);
        EXPECT_EQ(sorted(white), sorted("RNBQKBNR"));
        EXPECT_EQ(sorted(black), sorted("rnbqkbnr"));
        EXPECT_TRUE(white[3] == 'K' || white[4] == 'K');
        EXPECT_TRUE(black[3] == 'k' || black[4] == 'k');
        EXPECT_TRUE(white[0] == 'R' && white[7] == 'R');
        EXPECT_TRUE(black[0] == 'r' && black[7] == 'r');
        EXPECT_TRUE(bishopsOnOppositeColors(white, 'B'));
        EXPECT_TRUE(bishopsOnOppositeColors(black, 'b'));
        whiteKingFiles += white[3] == 'K' ? 'd' : 'e';
    });
    // Both king places occur.
    EXPECT_NE(whiteKingFiles.find('d'), std::string::npos);
    EXPECT_NE(whiteKingFiles.find('e'), std::string::npos);
}

TEST(WildArraysTest, VariantTwoShufflesAndMirrors) {
    bool sameColorBishopsSeen = false;
    forManyDraws(2, [&](const Board& board) {
        const std::string white = rowText(board, 8);
        EXPECT_EQ(sorted(white), sorted("RNBQKBNR"));
        EXPECT_EQ(rowText(board, 1), lower(white));
        if (!bishopsOnOppositeColors(white, 'B')) sameColorBishopsSeen = true;
    });
    EXPECT_TRUE(sameColorBishopsSeen);  // no bishop rule in this variant
}

TEST(WildArraysTest, VariantThreeRandomArmyMirrored) {
    bool unusualMaterialSeen = false;
    forManyDraws(3, [&](const Board& board) {
        const std::string white = rowText(board, 8);
        EXPECT_EQ(std::count(white.begin(), white.end(), 'K'), 1);
        // Rejects pawns, lower-case letters and spaces, so all eight squares must hold white
        // pieces; together with the count above, exactly one is a king.
        EXPECT_EQ(white.find_first_not_of("KRBNQ"), std::string::npos);
        EXPECT_EQ(rowText(board, 1), lower(white));
        if (sorted(white) != sorted("RNBQKBNR")) unusualMaterialSeen = true;
    });
    EXPECT_TRUE(unusualMaterialSeen);
}

TEST(WildArraysTest, VariantFourSameArmyPlacedIndependently) {
    bool unmirroredSeen = false;
    forManyDraws(4, [&](const Board& board) {
        const std::string white = rowText(board, 8);
        const std::string black = rowText(board, 1);
        EXPECT_EQ(std::count(white.begin(), white.end(), 'K'), 1);
        EXPECT_EQ(white.find_first_not_of("KRBNQ"), std::string::npos);
        // Both armies must hold the same pieces, but each may stand in its own order. The flag
        // below needs just one draw where the orders differ.
        EXPECT_EQ(sorted(black), sorted(lower(white)));
        if (black != lower(white)) unmirroredSeen = true;
    });
    EXPECT_TRUE(unmirroredSeen);
}

TEST(WildArraysTest, PlaceOnBackRankFindsTheOnlyEmptySquare) {
    MemoryConsole con;
    Board board{};
    for (int f = 1; f <= 8; ++f) board[f][1] = BlackPawn;
    // Only f8 is left free, so the queen has to land there whatever numbers the console gives.
    board[6][1] = Empty;
    placeOnBackRank(board, BlackQueen, con);
    EXPECT_EQ(board[6][1], BlackQueen);
    placeOnBackRank(board, WhiteKnight, con);  // White's back rank is row 8
    int knights = 0;
    for (int f = 1; f <= 8; ++f) knights += board[f][8] == WhiteKnight;
    EXPECT_EQ(knights, 1);
}

}  // namespace
}  // namespace vantrell
