#include "board/apply.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "console/memory_console.h"
#include "search/engine.h"

namespace vantrell {
namespace {

// (file, row) of an algebraic square such as "e1".
std::pair<int, int> at(const char* square) {
    return {square[0] - 'a' + 1, 9 - (square[1] - '0')};
}

Move mv(const char* from, const char* to) {
    const auto [ff, fr] = at(from);
    const auto [tf, tr] = at(to);
    return makeMove(ff, fr, tf, tr);
}

class ApplyTest : public ::testing::Test {
  protected:
    ApplyTest() { e.console = &console; }

    void place(std::initializer_list<std::pair<const char*, PieceCode>> pieces) {
        for (const auto& [square, piece] : pieces) {
            const auto [f, r] = at(square);
            e.pos.board[f][r] = piece;
        }
    }
    PieceCode on(const char* square) const {
        const auto [f, r] = at(square);
        return e.pos.board[f][r];
    }
    // The letter at the square's place on the large board.
    char shown(const char* square) const {
        const auto [f, r] = at(square);
        return console.screen.cell(5 * (f - 1) + 3, 3 * (r - 1) + 3).ch;
    }
    // Marks a square's place on the screen so that a redraw of it shows.
    void mark(const char* square) {
        const auto [f, r] = at(square);
        console.gotoXY(5 * (f - 1) + 3, 3 * (r - 1) + 3);
        console.write("?");
    }

    MemoryConsole console;
    Engine e;
};

TEST_F(ApplyTest, CastlingMovesTheRookToo) {
    place({{"e1", WhiteKing},
           {"h1", WhiteRook},
           {"a1", WhiteRook},
           {"e8", BlackKing},
           {"a8", BlackRook}});
    for (const char* s : {"e1", "f1", "g1", "h1", "a8", "b8", "c8", "d8", "e8"}) mark(s);

    applyGameMove(e, mv("e1", "g1"), White);
    EXPECT_EQ(on("g1"), WhiteKing);
    EXPECT_EQ(on("f1"), WhiteRook);
    EXPECT_EQ(on("e1"), Empty);
    EXPECT_EQ(on("h1"), Empty);
    EXPECT_EQ(on("a1"), WhiteRook);
    EXPECT_EQ(e.pos.kingMoved[White], 1);
    EXPECT_EQ(e.pos.hasCastled[White], 1);
    EXPECT_EQ(e.pos.kingRookMoved[White], 0);
    EXPECT_EQ(e.pos.queenRookMoved[White], 0);
    EXPECT_EQ(std::string({shown("e1"), shown("f1"), shown("g1"), shown("h1")}), " RK ");

    applyGameMove(e, mv("e8", "c8"), Black);
    EXPECT_EQ(on("c8"), BlackKing);
    EXPECT_EQ(on("d8"), BlackRook);
    EXPECT_EQ(on("a8"), Empty);
    EXPECT_EQ(e.pos.hasCastled[Black], 1);
    EXPECT_EQ(e.pos.queenRookMoved[Black], 0);
    EXPECT_EQ(std::string({shown("a8"), shown("b8"), shown("c8"), shown("d8"), shown("e8")}),
              " ?kr ");
    EXPECT_EQ(console.screen.cell(5 * 2 + 3, 3).color, 8);  // Black letters in dark grey
}

TEST_F(ApplyTest, RookFlagsFollowTheFileWhateverTheRow) {
    struct Case {
        const char* from;
        const char* to;
        PieceCode rook;
        Color side;
        int kingRook, queenRook;
    };
    const Case cases[] = {
        {"a1", "a3", WhiteRook, White, 0, 1}, {"a4", "b4", WhiteRook, White, 0, 1},
        {"h5", "g5", WhiteRook, White, 1, 0}, {"d1", "d4", WhiteRook, White, 0, 0},
        {"h8", "h6", BlackRook, Black, 1, 0}, {"a2", "a7", BlackRook, Black, 0, 1},
    };
    for (const Case& c : cases) {
        Engine fresh;
        fresh.console = &console;
        const auto [f, r] = at(c.from);
        fresh.pos.board[f][r] = c.rook;
        applyGameMove(fresh, mv(c.from, c.to), c.side);
        EXPECT_EQ(fresh.pos.kingRookMoved[c.side], c.kingRook) << c.from << c.to;
        EXPECT_EQ(fresh.pos.queenRookMoved[c.side], c.queenRook) << c.from << c.to;
        EXPECT_EQ(fresh.pos.kingMoved[c.side], 0) << c.from << c.to;
        EXPECT_EQ(fresh.pos.kingRookMoved[otherColor(c.side)] +
                      fresh.pos.queenRookMoved[otherColor(c.side)],
                  0);
    }
}

TEST_F(ApplyTest, PawnMoves) {
    place({{"d7", BlackPawn},
           {"c7", BlackPawn},
           {"e5", WhitePawn},
           {"g2", BlackPawn},
           {"b7", WhitePawn},
           {"c8", BlackRook}});

    applyGameMove(e, mv("c7", "c6"), Black);  // one step: no flag
    EXPECT_EQ(e.pos.doublePushed[Black][3], 0);
    applyGameMove(e, mv("d7", "d5"), Black);
    EXPECT_EQ(e.pos.doublePushed[Black][4], 1);
    EXPECT_EQ(e.pos.doublePushed[White][4], 0);

    mark("d5");
    applyGameMove(e, mv("e5", "d6"), White);  // en passant
    EXPECT_EQ(on("d6"), WhitePawn);
    EXPECT_EQ(on("d5"), Empty);
    EXPECT_EQ(on("e5"), Empty);
    EXPECT_EQ(shown("d5"), ' ');
    EXPECT_EQ(shown("d6"), 'P');

    applyGameMove(e, mv("g2", "g1"), Black);  // promotion, always to a queen
    EXPECT_EQ(on("g1"), BlackQueen);
    EXPECT_EQ(on("g2"), Empty);
    EXPECT_EQ(shown("g1"), 'q');
    applyGameMove(e, mv("b7", "c8"), White);  // promotion with capture
    EXPECT_EQ(on("c8"), WhiteQueen);
    EXPECT_EQ(e.pos.doublePushed[White][3], 0);
}

TEST_F(ApplyTest, BlackEnPassantRemovesTheWhitePawnAbove) {
    place({{"e4", BlackPawn}, {"d4", WhitePawn}});
    applyGameMove(e, mv("e4", "d3"), Black);
    EXPECT_EQ(on("d3"), BlackPawn);
    EXPECT_EQ(on("d4"), Empty);
}

TEST_F(ApplyTest, BeepRules) {
    struct Case {
        const char* what;
        std::uint8_t testMode;
        std::int16_t problemNumber;
        bool predicted;
        bool beeps;
    };
    const Case cases[] = {
        {"a local game", 0, 0, false, true},
        {"a whole suite", 1, 0, false, false},
        {"a whole suite asked as problem -1", 1, -1, false, false},
        {"one test problem", 1, 2, false, true},
        {"the predicted reply", 0, 0, true, false},
    };
    for (const Case& c : cases) {
        MemoryConsole quiet;
        Engine fresh;
        fresh.console = &quiet;
        fresh.settings.testMode = c.testMode;
        fresh.settings.testProblemNumber = c.problemNumber;
        fresh.pos.board[2][8] = WhiteKnight;
        if (c.predicted) fresh.game.predictedReplyMove = mv("b1", "c3");
        applyGameMove(fresh, mv("b1", "c3"), White);
        EXPECT_EQ(fresh.pos.board[3][6], WhiteKnight) << c.what;
        if (c.beeps) {
            ASSERT_EQ(quiet.tones.size(), 1u) << c.what;
            EXPECT_EQ(quiet.tones[0].hertz, 500);
            EXPECT_EQ(quiet.tones[0].milliseconds, 100);
        } else {
            EXPECT_TRUE(quiet.tones.empty()) << c.what;
        }
    }
}

TEST_F(ApplyTest, ServerModeDrawsTheCompactBoardOnly) {
    e.settings.serverMode = 1;
    place({{"e2", WhitePawn}, {"e7", BlackPawn}, {"e1", WhiteKing}, {"e8", BlackKing}});

    // An ordinary move: the compact board shows the position after it.
    applyGameMove(e, mv("e2", "e4"), White);
    EXPECT_EQ(console.screen.text(13, 7, 3), "   ");               // e2 on the compact board
    EXPECT_EQ(console.screen.text(13, 5, 3), " P ");               // e4
    EXPECT_EQ(shown("e2"), ' ');                                   // no large-board square drawn
    EXPECT_EQ(console.screen.cell(5 * 4 + 3, 3 * 3 + 3).ch, ' ');  // e5's place, line 12
    EXPECT_EQ(console.tones.size(), 1u);

    // The predicted reply: the board changes, the screen keeps the position before it.
    e.game.predictedReplyMove = mv("e7", "e5");
    applyGameMove(e, mv("e7", "e5"), Black);
    EXPECT_EQ(on("e5"), BlackPawn);
    EXPECT_EQ(on("e7"), Empty);
    EXPECT_EQ(console.screen.text(13, 2, 3), " p ");  // e7 still shown
    EXPECT_EQ(console.screen.text(13, 4, 3), "   ");  // e5 not yet
    EXPECT_EQ(console.tones.size(), 1u);
    EXPECT_EQ(e.pos.doublePushed[Black][5], 1);
}

}  // namespace
}  // namespace vantrell
