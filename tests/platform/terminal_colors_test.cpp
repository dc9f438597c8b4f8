/*
 * Checks how terminalColor turns a PC color number into a curses color and a bright flag. The two
 * number their colors differently, hence the table by name. Adding 8 means bright, so 12 is bright
 * red, while 16 + 4 is plain red like 4.
 */
#include "platform/terminal/terminal_colors.h"

#include <curses.h>
#include <gtest/gtest.h>

namespace vantrell {
namespace {

TEST(TerminalColorsTest, PcNumbersMapByName) {
    struct Case {
        int pc;
        short base;
        bool bright;
    };
    const Case cases[] = {
        {0, COLOR_BLACK, false},  {1, COLOR_BLUE, false},     {2, COLOR_GREEN, false},
        {3, COLOR_CYAN, false},   {4, COLOR_RED, false},      {5, COLOR_MAGENTA, false},
        {6, COLOR_YELLOW, false}, {7, COLOR_WHITE, false},    {8, COLOR_BLACK, true},
        {9, COLOR_BLUE, true},    {12, COLOR_RED, true},      {14, COLOR_YELLOW, true},
        {15, COLOR_WHITE, true},  {16 + 4, COLOR_RED, false},
    };
    for (const Case& c : cases) {
        const TerminalColor t = terminalColor(c.pc);
        EXPECT_EQ(t.base, c.base) << c.pc;
        EXPECT_EQ(t.bright, c.bright) << c.pc;
    }
}

}  // namespace
}  // namespace vantrell
