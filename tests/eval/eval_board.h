// Scoring small positions for the evaluation tests. The positions come through
// the FEN reader (chessFor) as the tools set them up; the score is taken as the
// search takes it at a leaf, from the view of pos.sideToMove.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "eval/evaluate.h"
#include "plain_evaluate.h"
#include "support/chess_fixture.h"

namespace vantrell::testing {

// The square named by algebraic text such as "d5".
inline Square at(std::string_view name) {
    return makeSquare(name[0] - 'a' + 1, '9' - name[1]);
}

// One evaluation of a position with its breakdown kept.
struct Scored {
    std::int32_t score = 0;
    EvalBreakdown parts;
    const Position* pos = nullptr;

    // The piece-list index of the piece on the named square.
    int index(std::string_view name) const {
        const Square s = at(name);
        const int i = pos->squareIndex[packSquare(s)];
        EXPECT_NE(i, 0) << "no piece on " << name;
        return i;
    }
    std::int32_t positional(std::string_view name) const { return parts.positional[index(name)]; }
    std::int32_t hanging(std::string_view name) const { return parts.hanging[index(name)]; }
};

// Scores the position from its side to move's view with the mobility counts of
// the tables and no repetition draw. Every score is held against the plain
// evaluation too, term by term.
inline Scored scoreOf(Chess& c) {
    Scored s;
    s.pos = &c.pos;
    s.score = evaluate(c.pos, c.t.lists.mobilityCount, false, &s.parts);
    expectSameEvaluation(c.pos, c.t.lists.mobilityCount, false, s.score, s.parts, "scoreOf");
    return s;
}

// The score of the position the FEN names, from its side to move's view.
inline std::int32_t scoreOf(std::string_view fen) {
    return scoreOf(*chessFor(fen)).score;
}

}  // namespace vantrell::testing
