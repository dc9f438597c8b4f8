// The one way the tests set the engine up on a position: a position with the
// engine's tables, loaded from a FEN through the program's own reader.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "board/position.h"
#include "search/search_tables.h"
#include "search/setup.h"

namespace vantrell {

// Coordinate text as stored in the history and the book: the first four characters.
inline CoordText coordTextFrom(std::string_view text) {
    CoordText t;
    for (std::size_t i = 0; i < 4 && i < text.size(); ++i) t.c[i] = text[i];
    return t;
}

}  // namespace vantrell

namespace vantrell::testing {

// A position and the tables the engine works on it with.
struct Chess {
    Position pos;
    SearchTables t;
};

// A fresh engine on the position, the side to move playing as the computer; the
// test fails when the text is no position.
inline std::unique_ptr<Chess> chessFor(std::string_view fen) {
    auto c = std::make_unique<Chess>();
    std::string error;
    EXPECT_TRUE(readFen(fen, c->pos, c->t, &error)) << fen << ": " << error;
    return c;
}

// The move named by four characters of coordinate text (e2e4).
inline Move mv(std::string_view text) {
    Move m;
    EXPECT_TRUE(parseCoordText(text, m)) << text;
    return m;
}

// The moves of a ply's list as coordinate text separated by spaces.
inline std::string listText(const MoveLists& lists, int ply) {
    std::string out;
    for (int i = 1; i <= lists.moveCount[ply]; ++i) {
        if (!out.empty()) out += ' ';
        out += coordText(lists.moveList[ply][i]).str();
    }
    return out;
}

// Whether two positions hold the same board, piece list and side state, byte for byte.
inline bool samePositionState(const Position& a, const Position& b) {
    return a.board == b.board && a.computerColor == b.computerColor &&
           a.opponentColor == b.opponentColor && a.sideToMove == b.sideToMove &&
           a.kingMoved == b.kingMoved && a.queenRookMoved == b.queenRookMoved &&
           a.kingRookMoved == b.kingRookMoved && a.hasCastled == b.hasCastled &&
           a.doublePushed == b.doublePushed && a.pieceCount == b.pieceCount &&
           a.pieceSquare == b.pieceSquare && a.pieceCaptured == b.pieceCaptured &&
           a.squareIndex == b.squareIndex && a.firstWhiteIndex == b.firstWhiteIndex &&
           a.firstBlackIndex == b.firstBlackIndex && a.kingFile == b.kingFile &&
           a.kingRow == b.kingRow && a.nonPawnMaterial == b.nonPawnMaterial &&
           a.pawnsOnFile == b.pawnsOnFile;
}

// Empty when the piece list, squareIndex, king squares and pawn counts all agree
// with the board; otherwise the first disagreement found.
inline std::string positionInconsistency(const Position& pos) {
    std::string why;
    return positionIsConsistent(pos, &why) ? std::string() : why;
}

}  // namespace vantrell::testing
