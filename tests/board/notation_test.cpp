#include "board/notation.h"

#include <gtest/gtest.h>

#include <string>

#include "search/movegen.h"
#include "search/movelist.h"
#include "support/chess_fixture.h"

namespace vantrell {
namespace {

using testing::chessFor;
using testing::mv;

struct Case {
    const char* fen;
    const char* move;
    bool givesCheck;
    PieceCode promotionChoice;
    const char* expected;
};

// Sets the engine up on the position, generates ply 1 (the side to move), and
// writes the notation of the move, told apart from the other moves of that list.
std::string notationIn(const Case& c) {
    auto chess = chessFor(c.fen);
    SearchTables& t = chess->t;
    generateMoves(chess->pos, t.lists, 1, t.iterationDepth);
    return moveNotation(chess->pos.board, movesAt(t.lists, 1), c.promotionChoice, c.givesCheck,
                        mv(c.move));
}

TEST(NotationTest, Table) {
    const Case cases[] = {
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e4", false, Empty, "e4"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", false, Empty, "exd6"},
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "b1d2", false, Empty, "Nbd2"},
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "f3d2", false, Empty, "Nfd2"},
        {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1a3", false, Empty, "R1a3"},
        {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a5a3", false, Empty, "R5a3"},
        {"4k3/7p/8/8/8/8/8/4K2R w - - 0 1", "h1h7", true, Empty, "Rxh7+"},
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", false, Empty, "o-o"},
        {"r3k3/8/8/8/8/8/8/4K3 b q - 0 1", "e8c8", false, Empty, "o-o-o"},
        {"3k4/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", true, Empty, "o-o+"},
        {"3rk3/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8", false, WhiteQueen, "exd8=Q"},
        {"3rk3/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8", true, WhiteKnight, "exd8=N+"},
        {"4k3/8/8/8/8/8/1p6/4K3 b - - 0 1", "b2b1", false, BlackRook, "b1=R"},
        {"4k3/8/8/8/8/8/1p6/4K3 b - - 0 1", "b2b1", false, BlackBishop, "b1=B"},
        // No promotion made at the ply yet (a person's move): the game promotes to a queen.
        {"4k3/8/8/8/8/8/1p6/4K3 b - - 0 1", "b2b1", false, Empty, "b1=Q"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1e2", false, Empty, "Ke2"},
        {"4k3/8/8/8/8/8/8/Q3K1Q1 w - - 0 1", "a1d4", false, Empty, "Qad4"},
    };
    for (const Case& c : cases) EXPECT_EQ(notationIn(c), c.expected) << c.fen << " " << c.move;
}

TEST(NotationTest, TwinOnlyWhenTheListMovesItThere) {
    // In check from the e8 rook: the f2 knight is pinned by the h4 bishop, so only
    // the c3 knight's Ne4 is in the list, and it needs no file letter.
    const Case pinned{"4r1k1/8/8/8/7b/2N5/5N2/4K3 w - - 0 1", "c3e4", false, Empty, "Ne4"};
    EXPECT_EQ(notationIn(pinned), "Ne4");
    const Case free{"6k1/8/8/8/8/2N5/5N2/4K3 w - - 0 1", "c3e4", false, Empty, "Nce4"};
    EXPECT_EQ(notationIn(free), "Nce4");
}

}  // namespace
}  // namespace vantrell
