// An 80x25 text screen kept in memory: characters with their text and background
// colours, a cursor, line wrap and scrolling. The test console, the plain console
// and the terminal console all draw into one.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/screen_layout.h"

namespace vantrell {

struct Cell {
    char ch = ' ';
    unsigned char color = normalTextColor;
    unsigned char background = normalBackground;

    friend bool operator==(const Cell&, const Cell&) = default;
};

class ScreenBuffer {
  public:
    ScreenBuffer() { clear(); }

    void clear();
    void gotoXY(int column, int line);
    // Writes at the cursor and advances it; wraps at column 80, scrolls below line 25.
    void put(char c);
    void write(std::string_view text);
    // Moves to the start of the next line, scrolling up one line from the last.
    void newLine();
    void scrollUp();

    void setTextColor(int color) { color_ = static_cast<unsigned char>(color & 15); }
    void setBackground(int color) { background_ = static_cast<unsigned char>(color & 15); }
    int textColor() const { return color_; }
    int background() const { return background_; }

    int cursorColumn() const { return column_; }
    int cursorLine() const { return line_; }

    // 1-based cell access.
    const Cell& cell(int column, int line) const { return cells_[line - 1][column - 1]; }
    // The characters of one line (80 of them) or of columns [from, to] of a line.
    std::string lineText(int line) const;
    std::string text(int column, int line, int length) const;

  private:
    std::array<std::array<Cell, screenColumns>, screenLines> cells_{};
    int column_ = 1;
    int line_ = 1;
    unsigned char color_ = normalTextColor;
    unsigned char background_ = normalBackground;
};

}  // namespace vantrell
