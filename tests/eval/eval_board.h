// Small positions for the evaluation tests: a board from the piece field of a
// FEN line, with the piece list, king squares, material and pawn counts built as
// the think driver builds them before a search.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "eval/evaluate.h"
#include "search/engine.h"

namespace vantrell::testing {

// Fills board from a FEN piece field ("4k3/8/8/8/8/8/8/4K3", rank 8 first) and
// rebuilds the derived state; computerColor is the side to move of the test.
inline void setUpBoard(Engine& e, std::string_view placement, Color computerColor = White) {
    for (auto& file : e.pos.board) file.fill(Empty);
    int file = 1;
    int row = 1;
    for (char ch : placement) {
        if (ch == '/') {
            ++row;
            file = 1;
        } else if (ch >= '1' && ch <= '8') {
            file += ch - '0';
        } else {
            const auto at = pieceLetters.find(ch);
            ASSERT_NE(at, std::string_view::npos) << "bad piece letter " << ch;
            ASSERT_TRUE(file <= 8 && row <= 8) << "piece off the board in " << placement;
            e.pos.board[file][row] = static_cast<PieceCode>(at);
            ++file;
        }
    }
    setPieceValues(e.pos);
    buildPieceList(e.pos);
    countPawnsOnFiles(e.pos);
    e.pos.computerColor = computerColor;
    e.pos.opponentColor = otherColor(computerColor);
}

// The square (file, row) named by algebraic text such as "d5".
struct Square {
    int file;
    int row;
};
inline Square at(std::string_view name) {
    return {name[0] - 'a' + 1, '9' - name[1]};
}

// One evaluation of the set-up position with its breakdown kept.
struct Scored {
    std::int32_t score = 0;
    EvalBreakdown parts;
    const Engine* engine = nullptr;

    // The piece-list index of the piece on the named square.
    int index(std::string_view name) const {
        const Square s = at(name);
        const int i = engine->pos.squareIndex[packSquare(s.file, s.row)];
        EXPECT_NE(i, 0) << "no piece on " << name;
        return i;
    }
    std::int32_t positional(std::string_view name) const { return parts.positional[index(name)]; }
    std::int32_t hanging(std::string_view name) const { return parts.hanging[index(name)]; }
};

inline Scored scoreOf(Engine& e, std::int16_t plyArgument = 0) {
    Scored s;
    s.engine = &e;
    s.score = evaluate(e, plyArgument, &s.parts);
    return s;
}

}  // namespace vantrell::testing
