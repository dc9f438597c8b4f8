#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/board_display.h"
#include "console/mouse.h"
#include "game/person_move.h"
#include "platform/terminal/pointer_driver.h"
#include "support/game_fixture.h"

namespace vantrell {
namespace {

using testing::GameFixture;

MouseReport press(int column, int line) {
    MouseReport r;
    r.button = 1;
    r.press = true;
    r.column = column;
    r.line = line;
    return r;
}

MouseReport release(int column, int line) {
    MouseReport r;
    r.button = 1;
    r.release = true;
    r.column = column;
    r.line = line;
    return r;
}

// Move entry with clicks: the scripted reports are read one at a time; once they
// are used up the person presses the keys given (Q by default) so that the entry
// ends, and a script that never ends the entry fails the test.
class MouseEntryTest : public GameFixture {
  protected:
    MouseEntryTest() { useMouse(); }

    // Starts over with a new game, console and mouse.
    void restart() {
        GameFixture::restart();
        useMouse();
    }

    // A fresh mouse picks the moves, with the script's end as above.
    void useMouse() {
        mouse = PointerDriver{};
        keysAtEnd = "q";
        later.clear();
        idleReads = 0;
        g.settings.useKeyboard = false;
        g.mouse = &mouse;
        mouse.setInputPump([this] {
            if (mouse.hasPending()) return;
            if (!con.keys.empty()) {
                // Keys wait that the entry does not take while it reads the mouse.
                if (++idleReads > 10000) throw std::runtime_error("waiting keys are never read");
                return;
            }
            if (!later.empty()) {
                later.front()();
                later.pop_front();
                return;
            }
            if (!keysAtEnd.empty()) {
                con.pushKeys(keysAtEnd);
                keysAtEnd.clear();
                return;
            }
            if (++idleReads > 10000) throw std::runtime_error("the mouse script ran out");
        });
    }

    // A click (press and release) on the cell at (column, line).
    void click(int column, int line) {
        mouse.report(press(column, line));
        mouse.report(release(column, line));
    }
    // A click in the middle of a board square.
    void clickSquare(const char* square) {
        click(5 * (square[0] - 'a') + 3, 3 * ('8' - square[1]) + 3);
    }

    void play(const char* fen, Color person) {
        setUp(fen, person);
        drawBoard(con, g.pointer(), g.pos.board);
        enterMove(g);
    }

    // Input that comes only once everything before it was taken, as in a terminal
    // where reports and keys arrive in one stream.
    void thenKeys(std::string keys) {
        later.push_back([this, keys] { con.pushKeys(keys); });
    }
    void thenReport(MouseReport r) {
        later.push_back([this, r] { mouse.report(r); });
    }
    void thenClickSquare(const char* square) {
        later.push_back([this, square] { clickSquare(square); });
    }

    PointerDriver mouse;
    std::deque<std::function<void()>> later;
    std::string keysAtEnd = "q";
    int idleReads = 0;
};

constexpr const char* startFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

TEST_F(MouseEntryTest, TwoClicksMakeAMove) {
    mouse.showPointer();
    clickSquare("e2");
    clickSquare("e4");
    keysAtEnd.clear();
    play(startFen, White);
    EXPECT_EQ(g.pos.board[5][5], WhitePawn);
    EXPECT_EQ(g.record.gameRecord, "1. e4");
    EXPECT_FALSE(g.progress.gameOver);
    EXPECT_TRUE(mouse.pointerVisible());  // every drawing showed it again
}

TEST_F(MouseEntryTest, TwoClicksOnOneSquareDoNothing) {
    clickSquare("e2");
    clickSquare("e2");
    clickSquare("g1");
    clickSquare("f3");
    keysAtEnd.clear();
    play(startFen, White);
    EXPECT_EQ(g.pos.board[5][7], WhitePawn);
    EXPECT_EQ(g.pos.board[6][6], WhiteKnight);
    EXPECT_TRUE(con.tones.size() == 1 && con.tones[0].hertz == 500);
}

TEST_F(MouseEntryTest, ClickOnAnEnemyPieceIsIllegal) {
    clickSquare("d7");
    clickSquare("d5");
    play(startFen, White);
    EXPECT_EQ(con.screen.text(44, 25, 21), "d7-d5 : Illegal Move!");
    EXPECT_EQ(g.pos.board[4][2], BlackPawn);
    EXPECT_TRUE(g.progress.quitRequested);
}

// A click off the board (its border line, the think rows, the lines below) names
// no square and is ignored, before or after the click on the piece.
TEST_F(MouseEntryTest, ClicksOffTheBoardAreIgnored) {
    const std::vector<std::pair<int, int>> offBoard = {{41, 20}, {70, 5}, {60, 24}, {10, 25}};
    for (const auto& [column, line] : offBoard) {
        SCOPED_TRACE(std::to_string(column) + "," + std::to_string(line));
        restart();
        click(column, line);
        clickSquare("e2");
        click(column, line);
        clickSquare("e4");
        keysAtEnd.clear();
        play(startFen, White);
        EXPECT_EQ(con.screen.text(44, 25, 21), std::string(21, ' '));
        for (const auto& tone : con.tones) EXPECT_NE(tone.hertz, 100);  // no illegal beep
        EXPECT_EQ(g.pos.board[5][5], WhitePawn);
        EXPECT_FALSE(g.progress.quitRequested);
    }
}

TEST_F(MouseEntryTest, KeysQuitOrRedrawWhileWaitingForAClick) {
    keysAtEnd = "rQ";
    setUp(startFen, White);
    con.gotoXY(70, 10);
    con.write("X");
    mouse.showPointer();
    enterMove(g);
    EXPECT_EQ(con.screen.cell(70, 10).ch, ' ');  // R redrew the board
    EXPECT_EQ(squareLetter(5, 8), 'K');
    EXPECT_TRUE(mouse.pointerVisible());
    EXPECT_TRUE(g.progress.quitRequested);
    EXPECT_TRUE(g.progress.gameOver);
}

TEST_F(MouseEntryTest, AWaitingKeyWinsOverAClick) {
    con.pushKeys("Q");
    clickSquare("e2");
    clickSquare("e4");
    keysAtEnd.clear();
    play(startFen, White);
    EXPECT_TRUE(g.progress.quitRequested);
    EXPECT_EQ(g.pos.board[5][7], WhitePawn);
    EXPECT_TRUE(g.record.gameRecord.empty());
}

// What the person does between pressing the button on e2 and clicking e4 (or
// instead of clicking it); the end of input counts as q.
struct BetweenClicksCase {
    const char* name;
    bool releaseFirst;  // the first click is a whole click, not a press alone
    std::string keys;   // typed after the press (or the click)
    bool thenRelease;   // the button comes up after the keys
    bool secondClick;   // e4 is clicked after that
    bool moveMade;      // e2-e4 was played
};

TEST_F(MouseEntryTest, KeysAndTheEndOfInputBetweenClicks) {
    const std::vector<BetweenClicksCase> cases = {
        {"a letter between the clicks is dropped", true, "x", false, true, true},
        {"a cursor key's two bytes are dropped too", true, std::string("\0H", 2), false, true,
         true},
        {"Q between the clicks quits", true, "Q", false, true, false},
        {"the end of input after a click quits", true, "", false, false, false},
        {"a key while the button is down is dropped", false, "x", true, true, true},
        {"the end of input with the button down quits", false, "", false, false, false},
    };
    for (const BetweenClicksCase& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        mouse.report(press(23, 21));
        if (c.releaseFirst) mouse.report(release(23, 21));
        if (!c.keys.empty()) thenKeys(c.keys);
        if (c.thenRelease) thenReport(release(23, 21));
        if (c.secondClick) thenClickSquare("e4");
        keysAtEnd = c.moveMade ? "" : "q";
        play(startFen, White);
        EXPECT_EQ(g.pos.board[5][5] == WhitePawn, c.moveMade);
        EXPECT_EQ(g.record.gameRecord, c.moveMade ? "1. e4" : "");
        EXPECT_EQ(g.progress.quitRequested, !c.moveMade);
        EXPECT_TRUE(con.keys.empty());
    }
}

TEST_F(MouseEntryTest, RedrawBetweenTheClicksKeepsTheFirstClick) {
    setUp(startFen, White);
    clickSquare("e2");
    thenKeys("r");
    thenClickSquare("e4");
    keysAtEnd.clear();
    con.gotoXY(70, 10);
    con.write("X");
    mouse.showPointer();
    enterMove(g);
    EXPECT_EQ(con.screen.cell(70, 10).ch, ' ');  // R redrew the board
    EXPECT_EQ(g.pos.board[5][5], WhitePawn);
    EXPECT_TRUE(mouse.pointerVisible());
    EXPECT_FALSE(g.progress.quitRequested);
}

TEST_F(MouseEntryTest, TheRowsBelowTheThinkingSayWhatWasPickedAndThatKeysMakeNoMove) {
    std::vector<std::pair<std::string, std::string>> seen;  // rows 24 and 25
    const auto look = [this, &seen] {
        later.push_back([this, &seen] { seen.emplace_back(thinkRow(24), thinkRow(25)); });
    };
    look();
    thenClickSquare("e2");
    look();
    thenKeys("x");
    look();
    thenKeys("r");
    look();
    thenClickSquare("e4");
    keysAtEnd.clear();
    play(startFen, White);
    ASSERT_EQ(g.pos.board[5][5], WhitePawn);
    const std::string typed = "Typed moves are not read: click";
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{
                        {"Click the piece to move", ""},
                        {"From: e2  click where to", ""},
                        {"From: e2  click where to", typed},
                        {"From: e2  click where to", typed},  // R wrote them again
                    }));
    // Gone with the move, from the screen and from what a redraw would bring back.
    EXPECT_EQ(thinkRow(24), "");
    EXPECT_EQ(thinkRow(25), "");
    EXPECT_TRUE(g.notices.rows[24].empty() && g.notices.rows[25].empty());
}

TEST_F(MouseEntryTest, WithoutAMouseThePersonCanStillQuitAndIsToldOnce) {
    NoMouse none;
    g.mouse = &none;
    con.pushKeys("xrRq");
    play(startFen, White);
    EXPECT_TRUE(con.keys.empty());
    EXPECT_TRUE(g.progress.quitRequested);
    // The redraws cleared the screen and the message did not come back.
    EXPECT_EQ(con.screen.text(44, 25, 15), std::string(15, ' '));
    EXPECT_NE(con.textFlow.find("No mouse found!"), std::string::npos);
    EXPECT_EQ(con.textFlow.find("No mouse found!"), con.textFlow.rfind("No mouse found!"));
}

}  // namespace
}  // namespace vantrell
