// Small helpers the search tests share: an engine set up on a FEN, the text of
// a move list, and a check that the piece list agrees with the board.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "search/engine.h"
#include "search/setup.h"

namespace vantrell::testing {

// A fresh engine on the position, with the side to move playing as the computer.
inline std::unique_ptr<Engine> engineFor(const std::string& fen) {
    auto e = std::make_unique<Engine>();
    std::string error;
    EXPECT_TRUE(setUpFromFen(*e, fen, &error)) << fen << ": " << error;
    return e;
}

// The moves of a ply's list as coordinate text separated by spaces.
inline std::string listText(const Engine& e, int ply) {
    std::string out;
    for (int i = 1; i <= e.lists.moveCount[ply]; ++i) {
        if (!out.empty()) out += ' ';
        out += coordText(e.lists.moveList[ply][i]).str();
    }
    return out;
}

inline Move mv(const char* text) {
    Move m;
    EXPECT_TRUE(parseCoordText(text, m)) << text;
    return m;
}

// Empty when the piece list, squareIndex, king squares and pawn counts all agree
// with the board; otherwise the first disagreement found.
std::string positionInconsistency(const Position& pos);

// Whether two positions hold the same board, piece list and side state, byte for byte.
bool samePositionState(const Position& a, const Position& b);

}  // namespace vantrell::testing
