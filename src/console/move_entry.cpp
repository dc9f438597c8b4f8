#include "console/move_entry.h"

#include <string>

#include "console/board_display.h"
#include "console/mouse_services.h"
#include "console/screen_layout.h"

namespace vantrell {
namespace {

// R: the board and then the notices around it.
void redrawScreen(const EntryScreen& screen) {
    drawBoard(screen.console, screen.pointer, screen.board);
    if (screen.notices != nullptr) redrawNotices(screen.console, *screen.notices);
}

constexpr char backspaceKey = 8;
// Keys without a character come as this, then their scan code.
constexpr char noCharacter = 0;

// Whether the key may be typed at entry position 1..4 (letters at 1 and 3,
// digits at 2 and 4; backspace, Q and R everywhere).
bool acceptedKey(char key, int position) {
    if (key == backspaceKey || key == 'Q' || key == 'q' || key == 'R' || key == 'r') return true;
    if (position == 1 || position == 3) {
        return (key >= 'a' && key <= 'h') || (key >= 'A' && key <= 'H');
    }
    return key >= '1' && key <= '8';
}

bool isQuitKey(char key) {
    return key == 'Q' || key == 'q';
}
bool isRedrawKey(char key) {
    return key == 'R' || key == 'r';
}

// Reads four characters typed at the prompt into text; false when the person quit.
// A key without a character is dropped with its scan code.
bool typeMove(const EntryScreen& screen, std::string& text) {
    Console& con = screen.console;
    for (;;) {
        con.setTextColor(promptColor);
        con.gotoXY(promptColumn, promptLine);
        con.write("Enter move :      ");
        con.setTextColor(typedMoveColor);
        con.gotoXY(typedMoveColumns[1], promptLine);
        text.clear();
        bool redraw = false;
        while (text.size() < 4 && !redraw) {
            con.flush();
            const char key = con.readKey();
            if (key == noCharacter) {
                con.readKey();  // a cursor or function key: its scan code is no letter
                continue;
            }
            const int position = static_cast<int>(text.size()) + 1;
            if (!acceptedKey(key, position)) continue;
            if (key == backspaceKey) {
                if (position == 1) continue;
                text.pop_back();
                const int back = position - 1;
                con.gotoXY(typedMoveColumns[back], promptLine);
                con.writeCharacter(' ');
                if (back == 2) con.writeCharacter(' ');  // the '-' after the second character
                con.gotoXY(typedMoveColumns[back], promptLine);
                continue;
            }
            con.writeCharacter(key);
            text.push_back(key);
            if (isQuitKey(key)) return false;
            if (isRedrawKey(key)) {
                redrawScreen(screen);
                redraw = true;
                continue;
            }
            if (text.size() == 2) con.writeCharacter('-');
        }
        if (redraw) continue;
        for (char& c : text) {
            if (c >= 'A' && c <= 'H') c = static_cast<char>(c - 'A' + 'a');
        }
        return true;
    }
}

// The square (file, row) under the pointer; file or row 9 is the border line.
void pointedSquare(const MouseReading& reading, int& file, int& row) {
    file = reading.mouseX / mouseSquareWidth + 1;
    row = reading.mouseY / mouseSquareHeight + 1;
}

// Reads the mouse until the left button alone is down (true) or a key waits
// (false); a waiting key wins even with the button down.
bool waitForClick(Mouse& mouse, MouseReading& reading, Console& con) {
    for (;;) {
        con.flush();
        readMouse(mouse, reading);
        if (con.keyPressed()) return false;
        if (reading.mouseButtons == 1) return true;
    }
}

// Holds the pointer where the button went down and reads the mouse until every
// button is up (true) or a key waits (false).
bool waitForRelease(Mouse& mouse, MouseReading& reading, Console& con) {
    mouse.setXRange(reading.mouseX, reading.mouseX);
    mouse.setYRange(reading.mouseY, reading.mouseY);
    bool released = false;
    for (;;) {
        con.flush();
        if (con.keyPressed()) break;
        readMouse(mouse, reading);
        if (reading.mouseButtons == 0) {
            released = true;
            break;
        }
    }
    mouse.setXRange(1, mouseBoardWidth);
    mouse.setYRange(1, mouseBoardHeight);
    return released;
}

// A notice on one of the rows below the think rows while moves are clicked;
// the text cursor goes back out of the way.
void clickNotice(const EntryScreen& screen, int line, std::string_view text) {
    if (screen.notices == nullptr) return;
    setNotice(screen.console, *screen.notices, line, text);
    screen.console.gotoXY(screenColumns, screenLines);
}

// Takes the waiting key while moves are clicked: Q quits (false), R redraws the
// board, any other key is dropped with a word that moves are not typed here.
bool takeKeyWhileClicking(const EntryScreen& screen) {
    Console& con = screen.console;
    const char key = con.readKey();
    if (key == noCharacter) {
        con.readKey();  // a cursor or function key: its scan code is no letter
        return true;
    }
    if (isQuitKey(key)) return false;
    if (isRedrawKey(key)) {
        screen.mouse->hidePointer();
        redrawScreen(screen);
        screen.mouse->showPointer();
        con.gotoXY(screenColumns, screenLines);
        return true;
    }
    clickNotice(screen, typedKeyLine, "Typed moves are not read: click");
    return true;
}

// Waits for a whole click (button down and up again) and gives the square it was
// on; keys that come meanwhile are taken as takeKeyWhileClicking says, and a click
// whose release a key interrupted counts only once the button is up. False when
// the person quit.
bool clickedSquare(const EntryScreen& screen, int& file, int& row) {
    Mouse& mouse = *screen.mouse;
    MouseReading reading;
    for (;;) {
        if (!waitForClick(mouse, reading, screen.console)) {
            if (!takeKeyWhileClicking(screen)) return false;
            continue;
        }
        while (!waitForRelease(mouse, reading, screen.console)) {
            if (!takeKeyWhileClicking(screen)) return false;
        }
        pointedSquare(reading, file, row);
        if (file > 8 || row > 8) continue;  // off the board (the pointer stops at its edge)
        return true;
    }
}

// Picks a move with two clicks into text; a click off the board is ignored.
// False when the person quit. Between the clicks Q still
// quits and R redraws without forgetting the first click.
bool clickMove(const EntryScreen& screen, std::string& text) {
    Console& con = screen.console;
    Mouse& mouse = *screen.mouse;
    con.gotoXY(screenColumns, screenLines);
    mouse.setXRange(1, mouseBoardWidth);
    mouse.setYRange(1, mouseBoardHeight);
    for (;;) {
        clickNotice(screen, clickLine, "Click the piece to move");
        int fromFile = 0;
        int fromRow = 0;
        if (!clickedSquare(screen, fromFile, fromRow)) return false;
        clickNotice(
            screen, clickLine,
            std::string("From: ") + fileLetter(fromFile) + rankDigit(fromRow) + "  click where to");
        int toFile = 0;
        int toRow = 0;
        if (!clickedSquare(screen, toFile, toRow)) return false;
        if (fromFile == toFile && fromRow == toRow) continue;
        text = {fileLetter(fromFile), rankDigit(fromRow), fileLetter(toFile), rankDigit(toRow)};
        return true;
    }
}

}  // namespace

bool readMoveText(const EntryScreen& screen, bool typed, std::string& text) {
    return typed ? typeMove(screen, text) : clickMove(screen, text);
}

// Without a mouse no move can be picked: says so once on the message line and
// waits for Q, redrawing the board on R.
void waitWithoutMouse(const EntryScreen& screen) {
    Console& con = screen.console;
    con.setTextColor(messageColor);
    con.gotoXY(promptColumn, messageLine);
    con.write("No mouse found!");
    con.gotoXY(screenColumns, screenLines);
    for (;;) {
        con.flush();
        const char key = con.readKey();
        if (isQuitKey(key)) return;
        if (isRedrawKey(key)) redrawScreen(screen);
    }
}

// Beeps and writes "e2-e5 : Illegal Move!" on the message line.
void showIllegal(Console& con, const std::string& text) {
    con.beep(100, 200);
    con.setTextColor(messageColor);
    con.gotoXY(promptColumn, messageLine);
    con.write(text.substr(0, 2) + "-" + text.substr(2, 2) + " : Illegal Move!");
}

void clearClickNotices(Console& con, GameNotices& notices) {
    setNotice(con, notices, clickLine, "");
    setNotice(con, notices, typedKeyLine, "");
}

void clearMovePrompt(Console& con) {
    con.gotoXY(promptColumn, promptLine);
    con.write(std::string(promptWidth, ' '));
    con.gotoXY(promptColumn, messageLine);
    con.write(std::string(messageWidth, ' '));
}

}  // namespace vantrell
