#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "console/board_display.h"
#include "console/mouse_services.h"
#include "console/move_entry.h"
#include "console/pointer_driver.h"
#include "console/sgr_mouse.h"
#include "engine_fixture.h"

namespace vantrell {
namespace {

struct ReportCase {
    const char* parameters;
    char final;
    int button;
    bool press;
    bool release;
    int column;
    int line;
};

TEST(SgrMouseTest, ReportsAreReadWithTheirButtonAndCell) {
    const std::vector<ReportCase> cases = {
        {"0;12;5", 'M', 1, true, false, 12, 5},    // left down
        {"0;12;5", 'm', 1, false, true, 12, 5},    // left up
        {"2;1;1", 'M', 2, true, false, 1, 1},      // right
        {"1;80;25", 'M', 4, true, false, 80, 25},  // middle
        {"16;3;4", 'M', 1, true, false, 3, 4},     // left with control
        {"32;7;9", 'M', 1, false, false, 7, 9},    // moving with the left button down
        {"35;7;9", 'M', 0, false, false, 7, 9},    // moving, no button
        {"64;7;9", 'M', 0, false, false, 7, 9},    // wheel
        {"3;2;2", 'm', 0, false, true, 2, 2},      // release naming no button
        {"0;300;200", 'M', 1, true, false, 300, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        MouseReport r;
        ASSERT_TRUE(parseMouseReport(c.parameters, c.final, r));
        EXPECT_EQ(r.button, c.button);
        EXPECT_EQ(r.press, c.press);
        EXPECT_EQ(r.release, c.release);
        EXPECT_EQ(r.column, c.column);
        EXPECT_EQ(r.line, c.line);
    }
}

TEST(SgrMouseTest, MalformedReportsAreRefused) {
    const std::vector<std::pair<const char*, char>> bad = {
        {"0;12", 'M'},   {"0;12;5;1", 'M'},   {";12;5", 'M'},  {"0;;5", 'M'},
        {"0;12;", 'M'},  {"0;0;5", 'M'},      {"0;12;0", 'M'}, {"0;12;5", 'X'},
        {"a;12;5", 'M'}, {"0;123456;5", 'M'}, {"", 'M'},
    };
    for (const auto& [parameters, final] : bad) {
        SCOPED_TRACE(parameters);
        MouseReport r;
        EXPECT_FALSE(parseMouseReport(parameters, final, r));
    }
}

MouseReport press(int column, int line, int button = 1) {
    MouseReport r;
    r.button = button;
    r.press = true;
    r.column = column;
    r.line = line;
    return r;
}

MouseReport release(int column, int line, int button = 1) {
    MouseReport r;
    r.button = button;
    r.release = true;
    r.column = column;
    r.line = line;
    return r;
}

MouseReport motion(int column, int line) {
    MouseReport r;
    r.column = column;
    r.line = line;
    return r;
}

TEST(PointerDriverTest, PositionsAreInDriverUnitsAndKeptInsideTheRanges) {
    PointerDriver mouse;
    MouseReading reading;
    mouse.report(press(3, 2));
    readMouse(mouse, reading);
    EXPECT_EQ(reading.mouseX, 16);  // column 3 covers x = 16..23
    EXPECT_EQ(reading.mouseY, 8);
    EXPECT_EQ(reading.mouseButtons, 1);

    mouse.setXRange(1, mouseBoardWidth);
    mouse.setYRange(1, mouseBoardHeight);
    mouse.report(release(80, 25));
    readMouse(mouse, reading);
    EXPECT_EQ(reading.mouseX, 320);  // column 41 at most: the board's right border
    EXPECT_EQ(reading.mouseY, 192);  // line 25 at most
    EXPECT_EQ(reading.mouseButtons, 0);

    mouse.report(motion(1, 1));
    readMouse(mouse, reading);
    EXPECT_EQ(reading.mouseX, 1);
    EXPECT_EQ(reading.mouseY, 1);

    // Setting a range moves the pointer into it at once; reversed bounds are swapped.
    mouse.setXRange(100, 50);
    readMouse(mouse, reading);
    EXPECT_EQ(reading.mouseX, 50);
}

TEST(PointerDriverTest, EachReadingTakesOneReportSoAQuickClickIsSeen) {
    PointerDriver mouse;
    MouseReading reading;
    mouse.report(press(5, 5));
    mouse.report(release(5, 5));
    readMouse(mouse, reading);
    EXPECT_EQ(reading.mouseButtons, 1);
    readMouse(mouse, reading);
    EXPECT_EQ(reading.mouseButtons, 0);
    readMouse(mouse, reading);  // nothing new: the last state again
    EXPECT_EQ(reading.mouseButtons, 0);
    EXPECT_EQ(reading.mouseX, 32);

    // Two buttons together, released one at a time.
    mouse.report(press(5, 5, 1));
    mouse.report(press(5, 5, 2));
    mouse.report(release(5, 5, 1));
    for (int expected : {1, 3, 2}) {
        readMouse(mouse, reading);
        EXPECT_EQ(reading.mouseButtons, expected);
    }
}

TEST(PointerDriverTest, PointerShowsOnlyWhenEveryHideWasMatched) {
    PointerDriver mouse;
    EXPECT_FALSE(mouse.pointerVisible());
    mouse.showPointer();
    EXPECT_TRUE(mouse.pointerVisible());
    mouse.showPointer();  // a second show does not need a second hide
    mouse.hidePointer();
    EXPECT_FALSE(mouse.pointerVisible());
    mouse.hidePointer();
    mouse.showPointer();
    EXPECT_FALSE(mouse.pointerVisible());
    mouse.showPointer();
    EXPECT_TRUE(mouse.pointerVisible());
}

TEST(PointerDriverTest, WaitReleaseHoldsThePointerWhereItWasClicked) {
    PointerDriver mouse;
    mouse.setXRange(1, mouseBoardWidth);
    mouse.setYRange(1, mouseBoardHeight);
    MouseReading reading;
    mouse.report(press(8, 5));
    readMouse(mouse, reading);
    mouse.report(motion(30, 20));  // dragged while held
    mouse.report(release(30, 20));
    waitRelease(mouse, reading);
    EXPECT_EQ(reading.mouseX, 56);
    EXPECT_EQ(reading.mouseY, 32);
    EXPECT_EQ(reading.mouseButtons, 0);
    EXPECT_FALSE(mouse.hasPending());

    // Afterwards the whole board is in reach again, and no more.
    mouse.report(motion(60, 2));
    readMouse(mouse, reading);
    EXPECT_EQ(reading.mouseX, 320);
    EXPECT_EQ(reading.mouseY, 8);
}

// Move entry with clicks: the scripted reports are read one at a time; once they
// are used up the person presses the keys given (Q by default) so that the entry
// ends, and a script that never ends the entry fails the test.
class MouseEntryTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        mouse = PointerDriver{};
        keysAtEnd = "q";
        idleReads = 0;
        e.settings.useKeyboard = 0;
        e.mouse = &mouse;
        mouse.setInputPump([this] {
            if (mouse.hasPending() || !con.keys.empty()) return;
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
        drawBoard(e);
        enterMove(e);
    }

    PointerDriver mouse;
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
    EXPECT_EQ(e.pos.board[5][5], WhitePawn);
    EXPECT_EQ(e.record.gameRecord, "1. e4");
    EXPECT_FALSE(e.game.gameOver);
    EXPECT_TRUE(mouse.pointerVisible());  // every drawing showed it again
}

TEST_F(MouseEntryTest, TwoClicksOnOneSquareDoNothing) {
    clickSquare("e2");
    clickSquare("e2");
    clickSquare("g1");
    clickSquare("f3");
    keysAtEnd.clear();
    play(startFen, White);
    EXPECT_EQ(e.pos.board[5][7], WhitePawn);
    EXPECT_EQ(e.pos.board[6][6], WhiteKnight);
    EXPECT_TRUE(con.tones.size() == 1 && con.tones[0].hertz == 500);
}

TEST_F(MouseEntryTest, ClickOnTheBorderOrOnAnEnemyPieceIsIllegal) {
    clickSquare("e2");
    click(41, 20);  // the right-hand border line: file 9
    play(startFen, White);
    EXPECT_EQ(con.screen.text(44, 25, 21), "e2-i2 : Illegal Move!");
    EXPECT_TRUE(e.game.quitRequested);

    restart();
    clickSquare("d7");
    clickSquare("d5");
    play(startFen, White);
    EXPECT_EQ(con.screen.text(44, 25, 21), "d7-d5 : Illegal Move!");
    EXPECT_EQ(e.pos.board[4][2], BlackPawn);

    // Clicks beyond the board are held to its border line.
    restart();
    click(70, 24);
    clickSquare("e4");
    play(startFen, White);
    EXPECT_EQ(con.screen.text(44, 25, 21), "i1-e4 : Illegal Move!");
}

TEST_F(MouseEntryTest, KeysQuitOrRedrawWhileWaitingForAClick) {
    keysAtEnd = "rQ";
    setUp(startFen, White);
    con.gotoXY(70, 10);
    con.write("X");
    mouse.showPointer();
    enterMove(e);
    EXPECT_EQ(con.screen.cell(70, 10).ch, ' ');  // R redrew the board
    EXPECT_EQ(squareLetter(5, 8), 'K');
    EXPECT_TRUE(mouse.pointerVisible());
    EXPECT_TRUE(e.game.quitRequested);
    EXPECT_TRUE(e.game.gameOver);
}

TEST_F(MouseEntryTest, AWaitingKeyWinsOverAClick) {
    con.pushKeys("Q");
    clickSquare("e2");
    clickSquare("e4");
    keysAtEnd.clear();
    play(startFen, White);
    EXPECT_TRUE(e.game.quitRequested);
    EXPECT_EQ(e.pos.board[5][7], WhitePawn);
    EXPECT_TRUE(e.record.gameRecord.empty());
}

TEST_F(MouseEntryTest, WithoutAMouseThePersonCanStillQuitAndIsToldOnce) {
    NoMouse none;
    e.mouse = &none;
    con.pushKeys("xrRq");
    play(startFen, White);
    EXPECT_TRUE(con.keys.empty());
    EXPECT_TRUE(e.game.quitRequested);
    // The redraws cleared the screen and the message did not come back.
    EXPECT_EQ(con.screen.text(44, 25, 15), std::string(15, ' '));
    EXPECT_NE(con.textFlow.find("No mouse found!"), std::string::npos);
    EXPECT_EQ(con.textFlow.find("No mouse found!"), con.textFlow.rfind("No mouse found!"));
}

}  // namespace
}  // namespace vantrell
