// Playing a move in the game: the rules applyGameMove keeps, and what
// showGameMove beeps and draws around it.
#include "game/apply_move.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "game/computer_move.h"
#include "support/game_fixture.h"

namespace vantrell {
namespace {

using testing::chessFor;
using testing::GameFixture;
using testing::mv;

// (file, row) of an algebraic square such as "e1".
std::pair<int, int> at(const char* square) {
    // Files count 1 to 8 from a to h, while rows count down from the top of the board, so rank 8
    // is row 1 and rank 1 is row 8. For "e1" this gives 'e' - 'a' + 1 = 5 and 9 - 1 = 8. The
    // string must hold a file letter and a rank digit; nothing here checks it.
    return {square[0] - 'a' + 1, 9 - (square[1] - '0')};
}

// Sets up pieces by square name and reads back both results of a move: on() looks at the board in
// the position, shown() at the letter drawn on the screen. The two can differ, and some tests
// depend on that.
class GameMoveTest : public GameFixture {
  protected:
    // Writes the board array only. Squares not named keep what they held, and king squares, pawn
    // counts and piece lists in the position are not brought in line.
    void place(std::initializer_list<std::pair<const char*, PieceCode>> pieces) {
        for (const auto& [square, piece] : pieces) {
            const auto [f, r] = at(square);
            g.pos.board[f][r] = piece;
        }
    }
    PieceCode on(const char* square) const {
        const auto [f, r] = at(square);
        return g.pos.board[f][r];
    }
    // The letter at the square's place on the large board.
    char shown(const char* square) const {
        const auto [f, r] = at(square);
        return squareLetter(f, r);
    }
    // Marks a square's place on the screen so that a redraw of it shows.
    void mark(const char* square) {
        const auto [f, r] = at(square);
        con.gotoXY(5 * (f - 1) + 3, 3 * (r - 1) + 3);
        con.write("?");
    }
};

TEST_F(GameMoveTest, CastlingMovesTheRookToo) {
    place({{"e1", WhiteKing},
           {"h1", WhiteRook},
           {"a1", WhiteRook},
           {"e8", BlackKing},
           {"a8", BlackRook}});
    // Each square starts with a "?", so one that showGameMove leaves alone can be told from one it
    // redrew as empty.
    for (const char* s : {"e1", "f1", "g1", "h1", "a8", "b8", "c8", "d8", "e8"}) mark(s);

    showGameMove(g, mv("e1g1"), White);
    EXPECT_EQ(on("g1"), WhiteKing);
    EXPECT_EQ(on("f1"), WhiteRook);
    EXPECT_EQ(on("e1"), Empty);
    EXPECT_EQ(on("h1"), Empty);
    EXPECT_EQ(on("a1"), WhiteRook);
    EXPECT_TRUE(g.pos.kingMoved[White]);
    EXPECT_TRUE(g.pos.hasCastled[White]);
    // Castling sets the king's flags but not the rook's: the move is the king's, and the rook is
    // only carried along.
    EXPECT_FALSE(g.pos.kingRookMoved[White]);
    EXPECT_FALSE(g.pos.queenRookMoved[White]);
    EXPECT_EQ(std::string({shown("e1"), shown("f1"), shown("g1"), shown("h1")}), " RK ");

    showGameMove(g, mv("e8c8"), Black);
    EXPECT_EQ(on("c8"), BlackKing);
    EXPECT_EQ(on("d8"), BlackRook);
    EXPECT_EQ(on("a8"), Empty);
    EXPECT_TRUE(g.pos.hasCastled[Black]);
    EXPECT_FALSE(g.pos.queenRookMoved[Black]);
    // Castling to c8 touches a8, c8, d8 and e8. The rook passes over b8 without a redraw, so its
    // "?" is still there.
    EXPECT_EQ(std::string({shown("a8"), shown("b8"), shown("c8"), shown("d8"), shown("e8")}),
              " ?kr ");
    EXPECT_EQ(con.screen.cell(5 * 2 + 3, 3).color, 8);  // Black letters in dark grey
}

TEST(ApplyGameMoveTest, RookFlagsFollowTheFileWhateverTheRow) {
    struct Case {
        const char* move;
        PieceCode rook;
        Color side;
        int kingRook, queenRook;
    };
    // Only the from-file decides: a rook leaving file a sets the queen-rook flag and one leaving
    // file h the king-rook flag, even from a4 or h5. A rook leaving d1 sets neither.
    const Case cases[] = {
        {"a1a3", WhiteRook, White, 0, 1}, {"a4b4", WhiteRook, White, 0, 1},
        {"h5g5", WhiteRook, White, 1, 0}, {"d1d4", WhiteRook, White, 0, 0},
        {"h8h6", BlackRook, Black, 1, 0}, {"a2a7", BlackRook, Black, 0, 1},
    };
    for (const Case& c : cases) {
        // A new position for each case, so no flag carries over from the move before.
        Position pos;
        const Move m = mv(c.move);
        pos.board[m.fromFile][m.fromRow] = c.rook;
        applyGameMove(pos, m, c.side);
        EXPECT_EQ(pos.kingRookMoved[c.side], c.kingRook) << c.move;
        EXPECT_EQ(pos.queenRookMoved[c.side], c.queenRook) << c.move;
        EXPECT_FALSE(pos.kingMoved[c.side]) << c.move;
        // The other side's two flags add up to 0 only if neither was set.
        EXPECT_EQ(pos.kingRookMoved[otherColor(c.side)] + pos.queenRookMoved[otherColor(c.side)],
                  0);
    }
}

TEST_F(GameMoveTest, PawnMoves) {
    place({{"d7", BlackPawn},
           {"c7", BlackPawn},
           {"e5", WhitePawn},
           {"g2", BlackPawn},
           {"b7", WhitePawn},
           {"c8", BlackRook}});

    showGameMove(g, mv("c7c6"), Black);  // one step: no flag
    EXPECT_FALSE(g.pos.doublePushed[Black][3]);
    showGameMove(g, mv("d7d5"), Black);
    EXPECT_TRUE(g.pos.doublePushed[Black][4]);
    EXPECT_FALSE(g.pos.doublePushed[White][4]);

    // Marked after the push has been drawn, so the blank expected below can come only from the en
    // passant capture redrawing d5.
    mark("d5");
    showGameMove(g, mv("e5d6"), White);  // en passant
    EXPECT_EQ(on("d6"), WhitePawn);
    EXPECT_EQ(on("d5"), Empty);
    EXPECT_EQ(on("e5"), Empty);
    EXPECT_EQ(shown("d5"), ' ');
    EXPECT_EQ(shown("d6"), 'P');

    showGameMove(g, mv("g2g1"), Black);  // promotion, always to a queen
    EXPECT_EQ(on("g1"), BlackQueen);
    EXPECT_EQ(on("g2"), Empty);
    EXPECT_EQ(shown("g1"), 'q');
    // A diagonal pawn move onto an occupied square is an ordinary capture: the rook on c8 is
    // replaced, and the pawn becomes a queen in the same move.
    showGameMove(g, mv("b7c8"), White);  // promotion with capture
    EXPECT_EQ(on("c8"), WhiteQueen);
    EXPECT_FALSE(g.pos.doublePushed[White][3]);
}

// Black pawns move towards higher rows, so the captured pawn stands one row less than the
// to-square: the move ends on row 6 and clears row 5. No double push is recorded in this position
// beforehand, and the capture is still expected.
TEST(ApplyGameMoveTest, BlackEnPassantRemovesTheWhitePawnAbove) {
    Position pos;
    pos.board[5][5] = BlackPawn;  // e4
    pos.board[4][5] = WhitePawn;  // d4
    applyGameMove(pos, mv("e4d3"), Black);
    EXPECT_EQ(pos.board[4][6], BlackPawn);  // d3
    EXPECT_EQ(pos.board[4][5], Empty);      // d4
}

TEST(ApplyGameMoveTest, ChangedSquaresComeInTheOrderTheyAreRedrawn) {
    // The castling rook's squares or the pawn taken en passant first, then the
    // to-square and the from-square.
    const struct {
        const char* fen;
        const char* move;
        std::vector<const char*> changed;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/4K2R w K -", "e1g1", {"f1", "h1", "g1", "e1"}},
        {"r3k3/8/8/8/8/8/8/4K3 b q -", "e8c8", {"d8", "a8", "c8", "e8"}},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", "e5d6", {"d5", "d6", "e5"}},
        {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3", "e4d3", {"d4", "d3", "e4"}},
        {"4k3/8/8/8/8/8/4P3/4K3 w - -", "e2e4", {"e4", "e2"}},
        {"4k3/8/8/8/8/8/1p6/4K3 b - -", "b2b1", {"b1", "b2"}},
    };
    for (const auto& c : cases) {
        const auto chess = chessFor(c.fen);
        // The side to move comes from the FEN, so each case must list a move of that side.
        const ChangedSquares got = applyGameMove(chess->pos, mv(c.move), chess->pos.sideToMove);
        std::vector<std::pair<int, int>> squares;
        for (int i = 0; i < got.count; ++i) {
            squares.emplace_back(got.squares[static_cast<std::size_t>(i)].file,
                                 got.squares[static_cast<std::size_t>(i)].row);
        }
        std::vector<std::pair<int, int>> expected;
        for (const char* s : c.changed) expected.push_back(at(s));
        // Comparing whole lists checks the number of squares as well as their order, so an extra
        // or missing redraw fails too.
        EXPECT_EQ(squares, expected) << c.fen << " " << c.move;
    }
}

TEST_F(GameMoveTest, BeepRules) {
    struct Case {
        const char* what;
        bool testMode;
        std::int16_t problemNumber;
        bool predicted;
        bool beeps;
    };
    // In test mode a problem number of 0 or -1 runs silently and 2 beeps. Outside test mode the
    // move beeps unless it equals the predicted reply.
    const Case cases[] = {
        {"a local game", false, 0, false, true},
        {"a whole suite", true, 0, false, false},
        {"a whole suite asked as problem -1", true, -1, false, false},
        {"one test problem", true, 2, false, true},
        {"the predicted reply", false, 0, true, false},
    };
    for (const Case& c : cases) {
        // Starting over keeps a tone or a predicted move of one case out of the next.
        restart();
        g.settings.testMode = c.testMode;
        g.settings.testProblemNumber = c.problemNumber;
        place({{"b1", WhiteKnight}});
        if (c.predicted) g.engine.think.predictedReplyMove = mv("b1c3");
        showGameMove(g, mv("b1c3"), White);
        // The move must be played in silent cases too; only the sound depends on the rules.
        EXPECT_EQ(on("c3"), WhiteKnight) << c.what;
        if (c.beeps) {
            // Asserted rather than expected, because the next lines read the first tone and there
            // must be one.
            ASSERT_EQ(con.tones.size(), 1u) << c.what;
            EXPECT_EQ(con.tones[0].hertz, 500);
            EXPECT_EQ(con.tones[0].milliseconds, 100);
        } else {
            EXPECT_TRUE(con.tones.empty()) << c.what;
        }
    }
}

TEST_F(GameMoveTest, ServerModeDrawsTheCompactBoardOnly) {
    g.settings.serverMode = true;
    place({{"e2", WhitePawn}, {"e7", BlackPawn}, {"e1", WhiteKing}, {"e8", BlackKing}});

    // An ordinary move: the compact board shows the position after it.
    showGameMove(g, mv("e2e4"), White);
    EXPECT_EQ(con.screen.text(13, 7, 3), "   ");               // e2 on the compact board
    EXPECT_EQ(con.screen.text(13, 5, 3), " P ");               // e4
    EXPECT_EQ(shown("e2"), ' ');                               // no large-board square drawn
    EXPECT_EQ(con.screen.cell(5 * 4 + 3, 3 * 3 + 3).ch, ' ');  // e5's place, line 12
    EXPECT_EQ(con.tones.size(), 1u);

    // The predicted reply: the board changes, the screen keeps the position before it.
    g.engine.think.predictedReplyMove = mv("e7e5");
    showGameMove(g, mv("e7e5"), Black);
    EXPECT_EQ(on("e5"), BlackPawn);
    EXPECT_EQ(on("e7"), Empty);
    EXPECT_EQ(con.screen.text(13, 2, 3), " p ");  // e7 still shown
    EXPECT_EQ(con.screen.text(13, 4, 3), "   ");  // e5 not yet
    // Still the single tone of e2e4: the predicted reply added none.
    EXPECT_EQ(con.tones.size(), 1u);
    // The double push is recorded although nothing was drawn, so the position is complete for the
    // next move.
    EXPECT_TRUE(g.pos.doublePushed[Black][5]);
}

}  // namespace
}  // namespace vantrell
