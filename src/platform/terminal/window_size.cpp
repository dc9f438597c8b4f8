/*
 * Measures the terminal window and, if it is too small, asks it to grow and watches for the
 * result. fitWindow() works through the TerminalWindow interface alone, and an empty string from
 * it means that the program may go on.
 */
#include "platform/terminal/window_size.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

#include "console/screen_layout.h"
#include "platform/terminal/system_services.h"

namespace vantrell {

namespace {

bool fits(const WindowSize& size) {
    return size.rows >= screenLines && size.columns >= screenColumns;
}

}  // namespace

std::optional<WindowSize> TtyWindow::size() {
    winsize ws{};
    // Some terminals report 0 by 0; that counts as unknown, not as too small.
    if (ioctl(fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return std::nullopt;
    return WindowSize{ws.ws_row, ws.ws_col};
}

void TtyWindow::send(std::string_view bytes) {
    // write() may take only part of the bytes, so the rest is sent in further rounds.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n <= 0) return;  // the request is only a wish; a terminal that takes none is told below
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void TtyWindow::pause(int milliseconds) {
    sleepMilliseconds(milliseconds);
}

std::string windowSizeRequest(int rows, int columns) {
    return "\x1b[8;" + std::to_string(rows) + ";" + std::to_string(columns) + "t";
}

std::string windowTooSmallMessage(int rows, int columns) {
    return "vantrell: the terminal must be at least " + std::to_string(screenColumns) +
           " columns by " + std::to_string(screenLines) + " lines; this one is " +
           std::to_string(columns) + " by " + std::to_string(rows) +
           ". Make the window larger (for example with: resize -s " +
           std::to_string(std::max(rows, screenLines)) + " " +
           std::to_string(std::max(columns, screenColumns)) + ") and start again.";
}

// Asks once, then looks again every step until the window fits or the wait is over.
std::string fitWindow(TerminalWindow& window) {
    std::optional<WindowSize> size = window.size();
    if (!size || fits(*size)) return {};
    const WindowSize first = *size;
    // Each side is raised separately: 20 rows by 100 columns asks for 25 by 100, so the width is
    // kept.
    window.send(windowSizeRequest(std::max(first.rows, screenLines),
                                  std::max(first.columns, screenColumns)));
    // 1000 ms in steps of 20 gives up to 50 looks; a window that fits earlier ends the wait.
    for (int waited = 0; waited < windowResizeWaitMs; waited += windowResizeStepMs) {
        window.pause(windowResizeStepMs);
        size = window.size();
        if (!size || fits(*size)) return {};
    }
    // Reports the last size read, which may differ from the first; size holds a value here because
    // the loop returns when it is empty.
    return windowTooSmallMessage(size->rows, size->columns);
}

}  // namespace vantrell
