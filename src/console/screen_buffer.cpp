/*
 * Holds the screen as cells that take the current colours when written, cleared or scrolled in.
 * put and newLine move the cursor and call scrollUp on the last line; scrollUp itself leaves the
 * cursor where it is.
 */
#include "console/screen_buffer.h"

namespace vantrell {

void ScreenBuffer::clear() {
    for (auto& row : cells_) row.fill(Cell{' ', color_, background_});
    column_ = 1;
    line_ = 1;
}

void ScreenBuffer::gotoXY(int column, int line) {
    if (column < 1 || column > screenColumns || line < 1 || line > screenLines) return;
    column_ = column;
    line_ = line;
}

void ScreenBuffer::put(char c) {
    // The wrap waits for the next character: after column 80 the cursor rests at 81, so filling
    // the cell at (80, 25) does not scroll yet.
    if (column_ > screenColumns) {
        column_ = 1;
        if (line_ == screenLines) {
            scrollUp();
        } else {
            ++line_;
        }
    }
    cells_[line_ - 1][column_ - 1] = Cell{c, color_, background_};
    ++column_;
}

void ScreenBuffer::write(std::string_view text) {
    for (char c : text) put(c);
}

void ScreenBuffer::newLine() {
    column_ = 1;
    if (line_ == screenLines) {
        scrollUp();
    } else {
        ++line_;
    }
}

void ScreenBuffer::scrollUp() {
    for (int l = 0; l + 1 < screenLines; ++l) cells_[l] = cells_[l + 1];
    cells_[screenLines - 1].fill(Cell{' ', color_, background_});
}

std::string ScreenBuffer::lineText(int line) const {
    return text(1, line, screenColumns);
}

std::string ScreenBuffer::text(int column, int line, int length) const {
    std::string out;
    for (int c = column; c < column + length && c <= screenColumns; ++c) out += cell(c, line).ch;
    return out;
}

}  // namespace vantrell
