/*
 * Checks three things that later board code relies on: the packing of squares and moves and their
 * text forms, the order and indexes of the piece list, and the comparison of the board with the
 * data kept beside it. The tests share one way of building a position: the start array goes into
 * startBoard, is copied to board, and the piece list is built after that and after the piece
 * values are set. The last test then spoils one field at a time to see that the mismatch is
 * reported.
 */
#include "board/position.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace vantrell {
namespace {

// Slots run from 1 to pieceCount. The letter comes from the board at the listed square, not from
// the list, and is upper case for both colours, so only the square tells Rh1 from Rh8.
std::string pieceListText(const Position& pos) {
    std::string out;
    for (int i = 1; i <= pos.pieceCount; ++i) {
        const PackedSquare sq = pos.pieceSquare[i];
        const PieceCode code = pos.board[squareFile(sq)][squareRow(sq)];
        if (!out.empty()) out += ' ';
        out += static_cast<char>(std::toupper(pieceLetter(code)));
        out += fileLetter(squareFile(sq));
        out += rankDigit(squareRow(sq));
    }
    return out;
}

TEST(PositionTest, PackedSquaresAndCoordinateText) {
    // Row 1 is rank 8, so the packed value is (row - 1) * 8 + (file - 1): e2 is file 5, row 7,
    // giving 6 * 8 + 4 = 52.
    EXPECT_EQ(packSquare(1, 1), 0);   // a8
    EXPECT_EQ(packSquare(8, 8), 63);  // h1
    EXPECT_EQ(packSquare(5, 7), 52);  // e2
    EXPECT_EQ(squareFile(52), 5);
    EXPECT_EQ(squareRow(52), 7);
    EXPECT_EQ(coordText(makeMove(5, 7, 5, 5)).str(), "e2e4");
    Move m;
    ASSERT_TRUE(parseCoordText("g8f6", m));
    EXPECT_EQ(m, makeMove(7, 1, 6, 3));
    EXPECT_FALSE(parseCoordText("i2e4", m));
    EXPECT_FALSE(parseCoordText("e2e", m));
}

TEST(PositionTest, StartPositionPieceListOrder) {
    Position pos;
    setPieceValues(pos);
    setStandardStart(pos);
    pos.board = pos.startBoard;
    buildPieceList(pos);
    ASSERT_EQ(pos.pieceCount, 32);
    EXPECT_EQ(pieceListText(pos),
              "Rh1 Ph2 Qd1 Pd2 Ng1 Pg2 Nb1 Pb2 Bf1 Pf2 Bc1 Pc2 Ke1 Pe2 Ra1 Pa2 "
              "Ph7 Rh8 Pg7 Ng8 Pf7 Bf8 Pe7 Ke8 Pd7 Qd8 Pc7 Bc8 Pb7 Nb8 Pa7 Ra8");
    EXPECT_EQ(pos.firstWhiteIndex, 1);
    EXPECT_EQ(pos.firstBlackIndex, 17);
    EXPECT_EQ(pos.kingFile[White], 5);
    EXPECT_EQ(pos.kingRow[White], 8);
    EXPECT_EQ(pos.kingFile[Black], 5);
    EXPECT_EQ(pos.kingRow[Black], 1);
    // Kings and pawns are left out: each side has 1040 + 660 + 660 + 980 = 3340, so 6680 in all.
    EXPECT_EQ(pos.nonPawnMaterial, 2 * (2 * 520 + 2 * 330 + 2 * 330 + 980));
    for (int i = 1; i <= 32; ++i) EXPECT_EQ(pos.squareIndex[pos.pieceSquare[i]], i);

    // Sorting again swaps neighbours with equal keys, so the order changes once more
    // while the blocks and the index stay consistent.
    const std::string before = pieceListText(pos);
    sortPieceList(pos);
    EXPECT_NE(pieceListText(pos), before);
    EXPECT_EQ(pos.firstBlackIndex, 17);
    for (int i = 1; i <= 32; ++i) EXPECT_EQ(pos.squareIndex[pos.pieceSquare[i]], i);
}

}  // namespace
// The consistency check names each kind of disagreement between the board and
// what is kept beside it, and passes a freshly built position.
TEST(PositionTest, ConsistencyCheckFindsEachKindOfFault) {
    struct Case {
        const char* name;
        void (*spoil)(Position&);
        const char* expected;  // a piece of the reason given
    };
    const Case cases[] = {
        {"fresh", [](Position&) {}, nullptr},
        {"list entry on an empty square",
         [](Position& p) { p.board[5][7] = Empty; },  // e2 emptied behind the list's back
         "on empty e2"},
        {"squareIndex pointing elsewhere", [](Position& p) { p.squareIndex[packSquare(4, 7)] = 1; },
         "squareIndex of d2"},
        {"piece on the board but captured in the list",
         [](Position& p) { p.pieceCaptured[p.squareIndex[packSquare(5, 7)]] = true; },
         "e2 has no list entry"},
        {"stale king square", [](Position& p) { p.kingFile[White] = 4; }, "king square"},
        {"wrong pawn count", [](Position& p) { ++p.pawnsOnFile[Black][3]; }, "file c"},
        {"list not built", [](Position& p) { p.pieceCount = 99; }, "not built"},
    };
    for (const Case& c : cases) {
        Position pos;
        setStandardStart(pos);
        pos.board = pos.startBoard;
        setPieceValues(pos);
        buildPieceList(pos);
        countPawnsOnFiles(pos);
        // The spoiling comes last, on a position built anew for the case; an earlier change would
        // be overwritten by the building steps.
        c.spoil(pos);
        std::string why;
        const bool consistent = positionIsConsistent(pos, &why);
        if (c.expected == nullptr) {
            EXPECT_TRUE(consistent) << c.name << ": " << why;
        } else {
            EXPECT_FALSE(consistent) << c.name;
            // Matching part of the reason proves that the intended fault was found, not merely
            // some fault.
            EXPECT_NE(why.find(c.expected), std::string::npos) << c.name << ": " << why;
        }
    }
}

}  // namespace vantrell
