#include "board/position.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace vantrell {
namespace {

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
}  // namespace vantrell
