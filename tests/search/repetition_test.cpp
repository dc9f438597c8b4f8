// The repetition draw: a leaf below a root move that repeats the game's shuffle
// once more scores 0. The search decides it from the game's recent moves in
// its tables and the root move being searched, and hands it to the evaluation.
#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "search/makemove.h"
#include "search/search.h"
#include "support/chess_fixture.h"

namespace vantrell {
namespace {

using testing::Chess;
using testing::chessFor;
using testing::mv;

// The start position after both sides have shuffled their king's knights out and
// back twice; move 5 has White's g1f3 already played. The search plays for
// root. The board stays the start position: only the recent moves and the root
// move tell the repetition test what is going on.
std::unique_ptr<Chess> shuffle(Color root) {
    auto c = chessFor(root == White ? "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"
                                    : "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -");
    auto& recent = c->t.history.recentMoves;
    for (int row = 1; row <= 4; ++row) {
        const bool out = row % 2 == 1;
        recent[row][White] = coordTextFrom(out ? "g1f3" : "f3g1");
        recent[row][Black] = coordTextFrom(out ? "g8f6" : "f6g8");
    }
    recent[5][White] = coordTextFrom("g1f3");
    c->t.history.moveNumber = 6;
    return c;
}

// Puts move as the root move being searched, at place 3 of the root list.
void searchRootMove(Chess& c, std::string_view move) {
    c.t.lists.moveList[1][3] = mv(move);
    c.t.lists.moveCount[1] = 3;
    c.t.make.rootMoveNumber = 3;
}

// The score the search gives a node at ply (2 or more) below the root move when
// no depth is left: the node as it stands, from the view of its side to move,
// the root side's on odd plies. Leaves the root as it found it.
std::int32_t leafScore(Chess& c, int ply) {
    Position& pos = c.pos;
    const Color root = pos.sideToMove;
    saveNode(pos, c.t.make, 1);  // as the root node does on entry
    pos.sideToMove = ply % 2 == 1 ? root : otherColor(root);
    c.t.make.ply = ply;
    const std::int32_t score = search(pos, c.t, -searchWindow, searchWindow, 0);
    pos.sideToMove = root;
    c.t.make.ply = 1;
    return score;
}

TEST(RepetitionTest, RepeatingTheShuffleScoresADraw) {
    auto c = shuffle(White);
    searchRootMove(*c, "g1f3");
    for (int ply = 2; ply <= 5; ++ply) EXPECT_EQ(leafScore(*c, ply), 0) << ply;

    searchRootMove(*c, "e2e4");
    EXPECT_EQ(leafScore(*c, 3), -60);

    // A search for White does not need White's fifth move to match.
    c = shuffle(White);
    searchRootMove(*c, "g1f3");
    c->t.history.recentMoves[5][White] = coordTextFrom("e2e4");
    EXPECT_EQ(leafScore(*c, 3), 0);

    c = shuffle(Black);
    searchRootMove(*c, "g8f6");
    EXPECT_EQ(leafScore(*c, 3), 0);
    EXPECT_EQ(leafScore(*c, 2), 0);
}

TEST(RepetitionTest, NoDrawUnlessTheWholePatternRepeats) {
    auto c = shuffle(White);
    searchRootMove(*c, "g1f3");
    c->t.history.moveNumber = 4;
    EXPECT_EQ(leafScore(*c, 3), -60) << "never before move 5";
    c->t.history.moveNumber = 5;
    EXPECT_EQ(leafScore(*c, 3), 0);

    c = shuffle(White);
    searchRootMove(*c, "g1f3");
    c->t.history.recentMoves[2][Black] = coordTextFrom("b8c6");
    EXPECT_EQ(leafScore(*c, 3), -60) << "Black's moves differ";

    // For Black, White must also have started the third round with the same move.
    c = shuffle(Black);
    searchRootMove(*c, "g8f6");
    c->t.history.recentMoves[5][White] = coordTextFrom("e2e4");
    EXPECT_EQ(leafScore(*c, 3), 60);
}

}  // namespace
}  // namespace vantrell
