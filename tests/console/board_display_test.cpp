#include "console/board_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/position.h"
#include "console/mouse.h"
#include "game/game.h"
#include "support/memory_console.h"

namespace vantrell {
namespace {

// Records pointer calls in the order they came, and whether the pointer was hidden
// at every screen write.
class RecordingMouse : public Mouse {
  public:
    void showPointer() override { calls += 'S'; }
    void hidePointer() override { calls += 'H'; }
    std::string calls;
};

class BoardDisplayTest : public testing::Test {
  protected:
    BoardDisplayTest() {
        g.console = &con;
        setStandardStart(g.pos);
        g.pos.board = g.pos.startBoard;
    }

    const Cell& at(int column, int line) const { return con.screen.cell(column, line); }

    MemoryConsole con;
    Game g;
    Board& board = g.pos.board;
};

TEST_F(BoardDisplayTest, LargeBoardStartPosition) {
    con.gotoXY(60, 20);
    con.write("old text");
    drawBoard(con, g.pointer(), board);
    EXPECT_EQ(con.screen.text(42, 20, 39), std::string(39, ' '));  // the screen was cleared

    const std::string grid = "|----|----|----|----|----|----|----|----|";
    const std::string empty = "|    |    |    |    |    |    |    |    |";
    const std::vector<std::string> lines = {
        grid, empty, "| r  | n  | b  | q  | k  | b  | n  | r  |",
        grid, empty, "| p  | p  | p  | p  | p  | p  | p  | p  |",
        grid, empty, empty,
        grid, empty, empty,
        grid, empty, empty,
        grid, empty, empty,
        grid, empty, "| P  | P  | P  | P  | P  | P  | P  | P  |",
        grid, empty, "| R  | N  | B  | Q  | K  | B  | N  | R  |",
        grid,
    };
    for (int line = 1; line <= 25; ++line) {
        EXPECT_EQ(con.screen.text(1, line, 41), lines[static_cast<std::size_t>(line - 1)])
            << "line " << line;
        EXPECT_EQ(con.screen.text(42, line, 39), std::string(39, ' ')) << "line " << line;
    }

    // Colours: red grid, bright white White pieces, dark grey Black pieces.
    for (int line = 1; line <= 25; ++line) {
        for (int k = 0; k <= 8; ++k) EXPECT_EQ(at(5 * k + 1, line).color, 4);
    }
    for (int column = 1; column <= 40; ++column) EXPECT_EQ(at(column, 13).color, 4);
    for (int f = 1; f <= 8; ++f) {
        const int column = 5 * (f - 1) + 3;
        EXPECT_EQ(at(column, 3).color, 8);
        EXPECT_EQ(at(column, 6).color, 8);
        EXPECT_EQ(at(column, 21).color, 15);
        EXPECT_EQ(at(column, 24).color, 15);
        EXPECT_EQ(at(column, 24).background, 0);
    }
    EXPECT_EQ(con.screen.textColor(), 15);  // the last letter drawn was White's
}

TEST_F(BoardDisplayTest, DrawSquareWritesOnlyTheLetterPlace) {
    drawBoard(con, g.pointer(), board);
    board[5][7] = Empty;  // e2
    board[5][5] = WhitePawn;
    board[4][2] = Empty;
    board[4][4] = BlackPawn;
    con.setTextColor(3);
    drawSquare(con, g.pointer(), board, 5, 7);
    EXPECT_EQ(at(23, 21), (Cell{' ', 15, 0}));
    EXPECT_EQ(con.screen.textColor(), 15);
    drawSquare(con, g.pointer(), board, 5, 5);
    EXPECT_EQ(at(23, 15), (Cell{'P', 15, 0}));
    drawSquare(con, g.pointer(), board, 4, 4);
    EXPECT_EQ(at(18, 12), (Cell{'p', 8, 0}));
    EXPECT_EQ(con.screen.textColor(), 8);
    // The grid around e2 is untouched.
    EXPECT_EQ(con.screen.text(21, 21, 6), "|    |");
    EXPECT_EQ(con.screen.text(21, 22, 6), "|----|");
}

TEST_F(BoardDisplayTest, CompactBoard) {
    board[1][1] = Empty;  // a8 empty: keeps the current text colour
    con.setTextColor(14);
    con.gotoXY(1, 20);
    con.write("server text");
    drawCompactBoard(con, board);
    EXPECT_EQ(con.screen.text(1, 1, 24), "    n  b  q  k  b  n  r ");
    EXPECT_EQ(con.screen.text(1, 2, 24), " p  p  p  p  p  p  p  p ");
    EXPECT_EQ(con.screen.text(1, 5, 24), std::string(24, ' '));
    EXPECT_EQ(con.screen.text(1, 8, 24), " R  N  B  Q  K  B  N  R ");
    EXPECT_EQ(con.screen.text(25, 1, 10), std::string(10, ' '));
    EXPECT_EQ(con.screen.text(1, 20, 11), "server text");  // nothing else cleared

    for (int c = 1; c <= 3; ++c) {
        EXPECT_EQ(at(c, 1).background, 7);      // a8 light
        EXPECT_EQ(at(c, 1).color, 14);          // empty: the colour as it was
        EXPECT_EQ(at(c + 3, 1).background, 2);  // b8 green
        EXPECT_EQ(at(c + 3, 1).color, 8);
        EXPECT_EQ(at(c, 8).background, 2);       // a1 dark
        EXPECT_EQ(at(c + 21, 8).background, 7);  // h1 light
        EXPECT_EQ(at(c + 21, 8).color, 15);
    }
    EXPECT_EQ(con.screen.background(), 0);
}

TEST_F(BoardDisplayTest, MousePointerHiddenAroundWritesAndShownAfter) {
    RecordingMouse mouse;
    g.mouse = &mouse;
    drawBoard(con, g.pointer(), board);
    EXPECT_TRUE(mouse.calls.empty());  // keyboard play: the pointer is left alone

    g.settings.useKeyboard = false;
    drawBoard(con, g.pointer(), board);
    // Hidden before the clear, once around each of the 32 letters, shown at the end.
    std::string expected = "H";
    for (int i = 0; i < 32; ++i) expected += "HS";
    expected += "S";
    EXPECT_EQ(mouse.calls, expected);
    mouse.calls.clear();
    drawSquare(con, g.pointer(), board, 1, 1);
    EXPECT_EQ(mouse.calls, "HS");
}

}  // namespace
}  // namespace vantrell
