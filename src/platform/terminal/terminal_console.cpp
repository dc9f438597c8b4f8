/*
 * Keeps the program's text screen in memory and draws it on a curses terminal. Each write goes to
 * both screen_ and flow_ and sets changed_; render() later copies screen_ to the terminal, when
 * the program waits, polls or asks the time. Input runs the other way: readInput() polls the
 * descriptor and feeds bytes to decoder_, from which keys and mouse reports are taken. start()
 * must save the modes and arm the guard before anything else touches the terminal, and close()
 * undoes this once, then prints flow_ if nothing was positioned since the last clear.
 */
#include "platform/terminal/terminal_console.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/error_text.h"
#include "console/screen_layout.h"
#include "platform/terminal/terminal_colors.h"
#include "platform/terminal/terminal_guard.h"
#include "platform/terminal/terminal_type.h"
#include "platform/terminal/window_size.h"

// Last, so that its macros touch nothing above.
#include <curses.h>

namespace vantrell {

namespace {

// Least time between copies made by renderIfDue(), so at most about 25 a second; flush() does not
// wait for it.
constexpr int renderIntervalMs = 40;

// The size of the terminal on fd, or false when the system does not know it.
bool terminalSize(int fd, int& rows, int& columns) {
    winsize ws{};
    if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
    rows = ws.ws_row;
    columns = ws.ws_col;
    return true;
}

// A terminfo string without its padding marks ("$<5>").
std::string withoutPadding(const char* s) {
    std::string out;
    for (const char* p = s; *p != '\0'; ++p) {
        // For "ab$<5>c" the inner loop stops on '>', the loop's own ++p steps over it, and "abc"
        // remains.
        if (p[0] == '$' && p[1] == '<') {
            while (*p != '\0' && *p != '>') ++p;
            // An unclosed mark leaves p on the terminating zero; going on would step past the end
            // of the string.
            if (*p == '\0') break;
            continue;
        }
        out.push_back(*p);
    }
    return out;
}

// A terminfo string capability without its padding marks, or "" when absent.
std::string capability(const char* name) {
    const char* s = tigetstr(const_cast<char*>(name));
    // tigetstr() answers -1 for a name that is no string capability and null for one the terminal
    // lacks.
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
    return withoutPadding(s);
}

// A parameterised capability filled in with n, or "" when absent.
std::string capability(const char* name, int n) {
    const std::string format = capability(name);
    if (format.empty()) return {};
    const char* s = tiparm(format.c_str(), n);
    return s != nullptr ? withoutPadding(s) : std::string();
}

// How the terminal shows the program's colours, as the full screen draws them.
FlowColors flowColorsOf(bool colors, bool sixteenColors) {
    FlowColors out;
    const std::string bold = capability("bold");
    for (int n = 0; n < 16; ++n) {
        const TerminalColor color = terminalColor(n);
        if (colors) {
            // PC colour 12 has base red, 1, and is bright: with sixteen colours it becomes setaf
            // 9, with fewer setaf 1 followed by bold.
            const int base = sixteenColors && color.bright ? color.base + 8 : color.base;
            out.text[n] = capability("setaf", base) + (!sixteenColors && color.bright ? bold : "");
        } else {
            out.text[n] = color.bright ? bold : "";
        }
    }
    // Background 0 gets no sequence. Without colours every other background becomes reverse video,
    // as attributeFor() does on the full screen.
    for (int n = 1; n < 8; ++n) {
        out.background[n] = colors ? capability("setab", terminalColor(n).base) : capability("rev");
    }
    out.plain = capability("sgr0");
    return out;
}

}  // namespace

TerminalConsole::OpenResult TerminalConsole::open() {
    OpenResult result;
    // The type is checked first because fitWindow() may send an escape sequence, and both checks
    // come before curses takes over the screen.
    if (!drawableTerminalType(STDOUT_FILENO, &result.error)) return result;
    TtyWindow window(STDOUT_FILENO);
    result.error = fitWindow(window);
    if (!result.error.empty()) return result;
    std::unique_ptr<TerminalConsole> console(new TerminalConsole());
    // If this fails, the console is destroyed on return; its close() then finds open_ false and
    // does nothing more.
    if (!console->start(&result.error)) return result;
    result.console = std::move(console);
    return result;
}

bool TerminalConsole::start(std::string* error) {
    terminal_guard::saveModes(STDOUT_FILENO);
    term_ = newterm(nullptr, stdout, stdin);
    // Unlike initscr(), newterm() returns null on failure instead of ending the program, so the
    // error can go back to the caller.
    if (term_ == nullptr) {
        const char* type = std::getenv("TERM");
        setError(error, std::string("vantrell: cannot drive a terminal of type '") +
                            (type ? type : "") +
                            "'; set TERM to the terminal's type (for example xterm).");
        return false;
    }
    set_term(term_);
    // From here on, every way out puts the terminal back.
    terminal_guard::arm("\x18" + capability("sgr0") + capability("cnorm") + capability("rmcup"));
    // Must be set before the size check, since close() returns at once while open_ is false and
    // would leave the terminal in full-screen mode.
    open_ = true;
    if (LINES < screenLines || COLS < screenColumns) {
        // Taken before close() tears down the screen they describe.
        const int rows = LINES;
        const int columns = COLS;
        close();
        setError(error, windowTooSmallMessage(rows, columns));
        return false;
    }
    rows_ = LINES;
    columns_ = COLS;
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    // Keys are read with read() and decoded by decoder_, so curses is not to interpret escape
    // sequences itself.
    keypad(stdscr, FALSE);
    // Keeps refresh() from breaking off an update because typed input is waiting.
    typeahead(-1);
    if (has_colors()) {
        start_color();
        colors_ = true;
        sixteenColors_ = COLORS >= 16;
    }
    flowColors_ = flowColorsOf(colors_, sixteenColors_);
    inputFd_ = STDIN_FILENO;
    lastRender_ = monotonicMilliseconds();
    render();
    return true;
}

TerminalConsole::~TerminalConsole() {
    close();
}

bool TerminalConsole::startMouse() {
    if (!open_ || capability("kmous").empty()) return false;
    // The request below bypasses curses, so pending screen changes go out first.
    flush();
    // The "off" text is registered before reporting is switched on, so a signal between the two
    // steps still leaves the mouse off.
    terminal_guard::addRestoreText(mouseReportingOff);
    const std::string_view on = mouseReportingOn;
    if (::write(STDOUT_FILENO, on.data(), on.size()) < 0) return false;
    return true;
}

bool TerminalConsole::nextMouseReport(MouseReport& out, int waitMs) {
    // Keys already decoded wait in the decoder's queue; the reports typed after them
    // must still be read, or a mouse wait that leaves the keys alone never ends.
    if (!decoder_.hasMouseReport() && !endOfInput_) readInput(waitMs);
    // The single read may have brought only keys, part of a report or nothing, so false does not
    // mean that input has ended.
    if (!decoder_.hasMouseReport()) return false;
    out = decoder_.nextMouseReport();
    return true;
}

void TerminalConsole::close() {
    if (!open_) return;
    // Cleared first, so a second call, such as the destructor's after an explicit close(), does
    // nothing.
    open_ = false;
    endwin();
    terminal_guard::restoreNow();
    delscreen(term_);
    term_ = nullptr;
    // Comes after the restore, which leaves the full-screen view; printed earlier, the text would
    // vanish with that view.
    if (!positionedSinceClear_) {
        const std::string text = flow_.render(flowColors_);
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
}

void TerminalConsole::clearScreen() {
    screen_.clear();
    flow_.clear();
    positionedSinceClear_ = false;
    markChanged();
}

void TerminalConsole::gotoXY(int column, int line) {
    screen_.gotoXY(column, line);
    // Positioned output is no running text: the unfinished line is dropped, and the flag below
    // keeps close() from printing flow_ until the next clearScreen().
    flow_.dropLineInProgress();
    positionedSinceClear_ = true;
    markChanged();
}

void TerminalConsole::write(std::string_view text) {
    for (char c : text) flow_.add(c, screen_.textColor(), screen_.background());
    screen_.write(text);
    markChanged();
}

void TerminalConsole::writeCharacter(char c) {
    flow_.add(c, screen_.textColor(), screen_.background());
    screen_.put(c);
    markChanged();
}

void TerminalConsole::writeInteger(long value) {
    write(std::to_string(value));
}

void TerminalConsole::writeLine(std::string_view text) {
    write(text);
    // write() has already set changed_, even for empty text, so the line break needs no mark of
    // its own.
    screen_.newLine();
    flow_.endLine();
}

bool TerminalConsole::keyPressed() {
    renderIfDue();
    if (!decoder_.hasKey() && !endOfInput_) readInput(0);
    // The end of input counts as a key, so a polling caller goes on to readKey(), which then
    // answers 'q'.
    return decoder_.hasKey() || endOfInput_;
}

char TerminalConsole::readKey() {
    flush();
    for (;;) {
        if (decoder_.hasKey()) return decoder_.nextKey();
        // The terminal is gone: answer as if the person pressed q, so the program ends
        // the way it always does.
        if (endOfInput_) return 'q';
        // With no partial sequence, poll() waits without limit. With one, only the rest of its
        // time is left: if the decoder allows 50 ms and 20 have passed, 30 remain. The lower bound
        // of 0 matters, as a negative timeout would mean waiting for ever.
        int timeout = -1;
        if (decoder_.incomplete()) {
            const std::int64_t waited = monotonicMilliseconds() - partialSince_;
            timeout =
                static_cast<int>(std::max<std::int64_t>(0, decoder_.waitMilliseconds() - waited));
        }
        readInput(timeout);
        // A resize noticed during the wait sets changed_ without bringing a key, so the screen is
        // redrawn before waiting again.
        flush();
    }
}

void TerminalConsole::readInput(int timeoutMs) {
    pollfd p{inputFd_, POLLIN, 0};
    const int ready = poll(&p, 1, timeoutMs);
    if (ready < 0) {
        if (errno == EINTR) {
            checkSize();  // most likely the window changed size
        } else {
            // Other poll errors end the input; otherwise readKey() would loop on the same error.
            endOfInput_ = true;
        }
        return;
    }
    if (ready > 0) {
        char buffer[256];
        const ssize_t n = ::read(inputFd_, buffer, sizeof buffer);
        if (n > 0) {
            for (ssize_t i = 0; i < n; ++i) {
                // The clock starts only when a sequence begins, so its later bytes do not extend
                // the time allowed for it.
                const bool wasIncomplete = decoder_.incomplete();
                decoder_.feed(buffer[i]);
                if (!wasIncomplete && decoder_.incomplete())
                    partialSince_ = monotonicMilliseconds();
            }
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            // A read of 0 bytes is end of file. EINTR and EAGAIN are passing conditions and leave
            // the input open.
            endOfInput_ = true;
        }
    }
    // Reached after a timeout too, which is how a started sequence that gets no further bytes is
    // given up.
    if (decoder_.incomplete() &&
        monotonicMilliseconds() - partialSince_ >= decoder_.waitMilliseconds()) {
        decoder_.expire();
    }
}

void TerminalConsole::sound(int /*hertz*/) {
    flush();
    ::beep();
}

void TerminalConsole::delay(int milliseconds) {
    flush();
    sleepMilliseconds(milliseconds);
}

TimeOfDay TerminalConsole::timeOfDay() {
    renderIfDue();
    return clock_.now();
}

void TerminalConsole::flush() {
    if (changed_) render();
}

void TerminalConsole::markChanged() {
    changed_ = true;
}

void TerminalConsole::renderIfDue() {
    if (!changed_) return;
    if (monotonicMilliseconds() - lastRender_ >= renderIntervalMs) render();
}

void TerminalConsole::checkSize() {
    if (!open_) return;
    int rows = 0;
    int columns = 0;
    if (!terminalSize(STDOUT_FILENO, rows, columns)) return;
    if (rows == rows_ && columns == columns_) return;
    rows_ = rows;
    columns_ = columns;
    resizeterm(rows, columns);
    // What the terminal shows after a resize is uncertain, so the next refresh() repaints
    // everything instead of sending differences.
    clearok(curscr, TRUE);
    changed_ = true;
}

void TerminalConsole::render() {
    if (!open_) return;
    checkSize();
    // All cells are handed to curses each time; refresh() sends only those that differ from what
    // the terminal shows.
    for (int line = 1; line <= screenLines; ++line) {
        for (int column = 1; column <= screenColumns; ++column) {
            const Cell& cell = screen_.cell(column, line);
            const unsigned char c = static_cast<unsigned char>(cell.ch);
            // Control characters would move the curses cursor instead of filling a cell, so they
            // and bytes above 126 are drawn as blanks.
            const chtype glyph = (c >= 32 && c < 127) ? c : ' ';
            // Cells are numbered from 1 and curses positions from 0. In a window that has shrunk,
            // cells outside it yield an error that is ignored.
            mvaddch(line - 1, column - 1, glyph | attributeFor(cell.color, cell.background));
        }
    }
    // A cursor past the last column is shown on it: column 81 becomes 80, curses column 79.
    const int column = std::min(screen_.cursorColumn(), screenColumns);
    move(screen_.cursorLine() - 1, column - 1);
    refresh();
    changed_ = false;
    lastRender_ = monotonicMilliseconds();
}

unsigned long TerminalConsole::attributeFor(int textColor, int background) {
    const TerminalColor fg = terminalColor(textColor);
    const TerminalColor bg = terminalColor(background);
    if (!colors_) {
        unsigned long attr = fg.bright ? A_BOLD : A_NORMAL;
        if ((background & 7) != 0) attr |= A_REVERSE;
        return attr;
    }
    // 0 means that no pair has been assigned yet; nextPair_ starts at 1 because curses keeps pair
    // 0 for its default colours.
    short& pair = pairOf_[textColor & 15][background & 7];
    // Once the pairs run out, new combinations stay at 0 and are drawn in the default colours,
    // while those already assigned keep theirs.
    if (pair == 0 && nextPair_ < COLOR_PAIRS) {
        const short foreground =
            sixteenColors_ && fg.bright ? static_cast<short>(fg.base + 8) : fg.base;
        init_pair(static_cast<short>(nextPair_), foreground, bg.base);
        pair = static_cast<short>(nextPair_++);
    }
    unsigned long attr = COLOR_PAIR(pair);
    if (!sixteenColors_ && fg.bright) attr |= A_BOLD;
    return attr;
}

}  // namespace vantrell
