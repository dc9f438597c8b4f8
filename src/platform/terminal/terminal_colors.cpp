#include "platform/terminal/terminal_colors.h"

#include <curses.h>

#include <array>

namespace vantrell {

TerminalColor terminalColor(int pcColor) {
    // PC order: black, blue, green, cyan, red, magenta, brown, light grey, then the
    // same eight bright (dark grey, light blue, ..., yellow, white).
    static constexpr std::array<short, 8> byPcNumber = {
        COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
        COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE,
    };
    const int n = pcColor & 15;
    return TerminalColor{byPcNumber[static_cast<std::size_t>(n & 7)], n >= 8};
}

}  // namespace vantrell
