/*
 * Checks mouse input in two stages: the text of a terminal's SGR report is parsed into a
 * `MouseReport`, and a `PointerDriver` turns such reports into the position and buttons a program
 * reads. The driver queues reports and each `readMouse` takes one, so the order and number of
 * readings matter. Ranges and button state last from one report to the next, which is why every
 * driver test starts with a new driver.
 */
#include "platform/terminal/pointer_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/mouse_services.h"
#include "console/screen_layout.h"
#include "platform/terminal/sgr_mouse.h"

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
    // Buttons come out as bits of a mask: left 1, right 2, middle 4, while the terminal numbers
    // them 0, 2 and 1. In the first number 16 means control, 32 movement and 64 the wheel, so 32
    // gives button 1 without a press.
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
    // Exactly three non-empty numbers are needed, cells count from 1, and the final is M or m. A
    // column of 300 passes above, but one of six digits is refused.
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
    // Column 80 is (80 - 1) x 8 = 632 and is cut to 320; cell 1 gives 0 further down and is raised
    // to the lower bound 1.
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
    // A reading shows the buttons as they were after its own report: 1, then 1 + 2 = 3, then 2
    // once the left is up.
    for (int expected : {1, 3, 2}) {
        readMouse(mouse, reading);
        EXPECT_EQ(reading.mouseButtons, expected);
    }
}

TEST(PointerDriverTest, PointerShowsOnlyWhenEveryHideWasMatched) {
    // Hides are counted, surplus shows are not. The driver starts as if hidden once, so one show
    // is enough; the two hides further down need two shows.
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
    // Queued before the wait begins, since nothing else in the test could deliver the release.
    // Column 30 would be x = 232, but the reading stays at (8 - 1) x 8 = 56.
    mouse.report(release(30, 20));
    waitRelease(mouse, reading);
    EXPECT_EQ(reading.mouseX, 56);
    EXPECT_EQ(reading.mouseY, 32);
    EXPECT_EQ(reading.mouseButtons, 0);
    EXPECT_FALSE(mouse.hasPending());

    // Afterwards the whole board is in reach again, and no more.
    mouse.report(motion(60, 2));
    // Column 60 would be 472; it stops at 320, so the range set before the wait holds again.
    readMouse(mouse, reading);
    EXPECT_EQ(reading.mouseX, 320);
    EXPECT_EQ(reading.mouseY, 8);
}

}  // namespace
}  // namespace vantrell
