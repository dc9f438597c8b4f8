#include "console/move_entry.h"

#include <array>
#include <string>

#include "board/apply.h"
#include "board/notation.h"
#include "board/position.h"
#include "console/board_display.h"
#include "console/mouse.h"
#include "console/mouse_services.h"
#include "search/attacks.h"
#include "search/engine.h"
#include "search/makemove.h"
#include "search/movegen.h"
#include "shell/record.h"

namespace vantrell {
namespace {

constexpr int promptColumn = 44;
constexpr int promptLine = 24;
constexpr int messageLine = 25;
constexpr char backspaceKey = 8;
// Screen columns of the four typed characters; the '-' stands in column 59.
constexpr std::array<int, 5> entryColumn = {0, 57, 58, 60, 61};
constexpr int dashColumn = 59;
constexpr int personPly = 2;

constexpr int colorGreen = 2;
constexpr int colorYellow = 14;
constexpr int colorBlue = 1;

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

// Sets the flags that end the game and the program.
void quitGame(Engine& e) {
    e.game.quitRequested = 1;
    e.game.gameOver = 1;
}

// Reads four characters typed at the prompt into text; false when the person quit.
bool typeMove(Engine& e, std::string& text) {
    Console& con = *e.console;
    for (;;) {
        con.setTextColor(colorGreen);
        con.gotoXY(promptColumn, promptLine);
        con.write("Enter move :      ");
        con.setTextColor(colorYellow);
        con.gotoXY(entryColumn[1], promptLine);
        text.clear();
        bool redraw = false;
        while (text.size() < 4 && !redraw) {
            con.flush();
            const char key = con.readKey();
            const int position = static_cast<int>(text.size()) + 1;
            if (!acceptedKey(key, position)) continue;
            if (key == backspaceKey) {
                if (position == 1) continue;
                text.pop_back();
                const int back = position - 1;
                con.gotoXY(entryColumn[back], promptLine);
                con.writeCharacter(' ');
                if (back == 2) con.writeCharacter(' ');  // the '-' after the second character
                con.gotoXY(entryColumn[back], promptLine);
                continue;
            }
            con.writeCharacter(key);
            text.push_back(key);
            if (isQuitKey(key)) {
                quitGame(e);
                return false;
            }
            if (isRedrawKey(key)) {
                drawBoard(e);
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
    file = reading.mouseX / 40 + 1;
    row = reading.mouseY / 24 + 1;
}

// Reads the mouse until the left button alone is down; with checkKeys a waiting
// key ends the wait instead, even with the button down (true is returned for a
// click, false for a key).
bool waitForClick(Mouse& mouse, MouseReading& reading, Console& con, bool checkKeys) {
    for (;;) {
        con.flush();
        readMouse(mouse, reading);
        if (checkKeys && con.keyPressed()) return false;
        if (reading.mouseButtons == 1) return true;
    }
}

// Without a mouse no move can be picked: says so once on the message line and
// waits for Q, redrawing the board on R.
void waitWithoutMouse(Engine& e) {
    Console& con = *e.console;
    con.setTextColor(colorBlue);
    con.gotoXY(promptColumn, messageLine);
    con.write("No mouse found!");
    con.gotoXY(screenColumns, screenLines);
    for (;;) {
        con.flush();
        const char key = con.readKey();
        if (isQuitKey(key)) {
            quitGame(e);
            return;
        }
        if (isRedrawKey(key)) drawBoard(e);
    }
}

// Picks a move with two clicks into text (letters and digits as typed; a border
// line gives 'i' or '0'); false when the person quit.
bool clickMove(Engine& e, std::string& text) {
    Console& con = *e.console;
    Mouse& mouse = *e.mouse;
    con.gotoXY(screenColumns, screenLines);
    mouse.setXRange(1, mouseBoardWidth);
    mouse.setYRange(1, mouseBoardHeight);
    MouseReading reading;
    for (;;) {
        if (!waitForClick(mouse, reading, con, true)) {
            const char key = con.readKey();
            if (isQuitKey(key)) {
                quitGame(e);
                return false;
            }
            if (isRedrawKey(key)) {
                mouse.hidePointer();
                drawBoard(e);
                mouse.showPointer();
            }
            continue;
        }
        waitRelease(mouse, reading);
        int fromFile = 0;
        int fromRow = 0;
        pointedSquare(reading, fromFile, fromRow);
        waitForClick(mouse, reading, con, false);
        waitRelease(mouse, reading);
        int toFile = 0;
        int toRow = 0;
        pointedSquare(reading, toFile, toRow);
        if (fromFile == toFile && fromRow == toRow) continue;
        text = {fileLetter(fromFile), rankDigit(fromRow), fileLetter(toFile), rankDigit(toRow)};
        return true;
    }
}

// Whether (file, row) is one of the 64 squares.
bool onBoard(int file, int row) {
    return file >= 1 && file <= 8 && row >= 1 && row <= 8;
}

// Whether the piece on the from-square may go to the to-square and the move leaves
// the person's king safe.
bool passesTest(Engine& e, const Move& m) {
    return canPieceMove(e, m.fromFile, m.fromRow, m.toFile, m.toRow) &&
           !leavesKingAttacked(e, 0, 0, e.pos.opponentColor, m.fromFile, m.fromRow, m.toFile,
                               m.toRow);
}

// Whether the person may play the move; a queen is tried as a bishop, then as a rook.
bool isLegalEntry(Engine& e, const Move& m) {
    if (!onBoard(m.fromFile, m.fromRow) || !onBoard(m.toFile, m.toRow)) return false;
    Board& board = e.pos.board;
    const Color me = e.pos.opponentColor;
    const PieceCode mover = board[m.fromFile][m.fromRow];
    if (pieceColor(mover) != me) return false;
    if (pieceColor(board[m.toFile][m.toRow]) == me) return false;
    // The person's castling reads the attack maps: they must show this position.
    buildAttackMaps(e);
    if (pieceKind(mover) != 5) return passesTest(e, m);
    board[m.fromFile][m.fromRow] = static_cast<PieceCode>(mover - 2);
    bool legal = passesTest(e, m);
    if (!legal) {
        board[m.fromFile][m.fromRow] = static_cast<PieceCode>(mover - 3);
        legal = passesTest(e, m);
    }
    board[m.fromFile][m.fromRow] = mover;
    return legal;
}

// Beeps and writes "e2-e5 : Illegal Move!" on the message line.
void showIllegal(Engine& e, const std::string& text) {
    Console& con = *e.console;
    con.beep(100, 200);
    con.setTextColor(colorBlue);
    con.gotoXY(promptColumn, messageLine);
    con.write(text.substr(0, 2) + "-" + text.substr(2, 2) + " : Illegal Move!");
}

// Whether some move of the person's list (ply 2) leaves the person's king safe.
bool hasLegalMove(Engine& e) {
    const int count = e.lists.moveCount[personPly];
    for (int i = 1; i <= count; ++i) {
        const Move& m = e.lists.moveList[personPly][i];
        if (!leavesKingAttacked(e, 0, 0, e.pos.opponentColor, m.fromFile, m.fromRow, m.toFile,
                                m.toRow)) {
            return true;
        }
    }
    return false;
}

// The notation of the person's move, with '+' when it checks the computer's king
// (on kingFile, kingRow); a promotion is written and tested as a queen.
std::string personNotation(Engine& e, const Move& m, int kingFile, int kingRow) {
    Board& board = e.pos.board;
    const Color me = e.pos.opponentColor;
    const PieceCode mover = board[m.fromFile][m.fromRow];
    const bool promotes = pieceKind(mover) == 1 && (m.toRow == 1 || m.toRow == 8);
    if (promotes) board[m.fromFile][m.fromRow] = makePiece(5, me);
    const bool check = leavesKingAttacked(e, kingFile, kingRow, e.pos.computerColor, m.fromFile,
                                          m.fromRow, m.toFile, m.toRow);
    board[m.fromFile][m.fromRow] = mover;
    // Generating the list forgets the promotion piece; the person's is always a queen.
    if (promotes) e.lists.promotionChoice[personPly] = makePiece(5, me);
    return moveNotation(e, personPly, check, m);
}

// Records, applies and shows the person's legal move.
void playEnteredMove(Engine& e, const Move& m, int kingFile, int kingRow) {
    Position& pos = e.pos;
    GameState& game = e.game;
    Console& con = *e.console;
    const Color me = pos.opponentColor;

    e.attacks = AttackMaps{};
    buildAttackMaps(e);
    generateMoves(e, personPly);
    const std::string notation = personNotation(e, m, kingFile, kingRow);
    if (notation == game.predictedReplyNotation) game.predictedReplyPlayed = 1;

    std::string entry = notation;
    if (me == White) entry = std::to_string(game.moveNumber) + ". " + notation;
    recordHalfMove(e, entry, me);

    applyMoveRules(e, m, me);
    con.beep(500, 100);
    rememberMove(game, m, me);
    if (me == Black) ++game.moveNumber;

    pos.board[m.toFile][m.toRow] = pos.board[m.fromFile][m.fromRow];
    pos.board[m.fromFile][m.fromRow] = Empty;
    drawSquare(e, m.toFile, m.toRow);
    drawSquare(e, m.fromFile, m.fromRow);

    con.gotoXY(promptColumn, promptLine);
    con.write(std::string(18, ' '));
    con.gotoXY(promptColumn, messageLine);
    con.write(std::string(21, ' '));
}

}  // namespace

void enterMove(Engine& e) {
    Position& pos = e.pos;
    e.game.predictedReplyPlayed = 0;
    buildPieceList(pos);
    const int kingFile = pos.kingFile[pos.computerColor];
    const int kingRow = pos.kingRow[pos.computerColor];

    e.attacks = AttackMaps{};
    buildAttackMaps(e);
    e.iterationDepth = 2;
    generateMoves(e, personPly);
    // Out of check the list may hold only moves that leave the king attacked:
    // that is stalemate, and it ends the game as checkmate does.
    if (e.lists.moveCount[personPly] == 0 || !hasLegalMove(e)) {
        e.game.gameOver = 1;
        return;
    }

    const bool typed = e.settings.useKeyboard || e.mouse == nullptr;
    if (!typed && !e.mouse->present()) {
        waitWithoutMouse(e);
        return;
    }
    for (;;) {
        std::string text;
        const bool entered = typed ? typeMove(e, text) : clickMove(e, text);
        if (!entered) return;
        const Move m = makeMove(text[0] - 'a' + 1, 9 - (text[1] - '0'), text[2] - 'a' + 1,
                                9 - (text[3] - '0'));
        if (isLegalEntry(e, m)) {
            playEnteredMove(e, m, kingFile, kingRow);
            return;
        }
        showIllegal(e, text);
    }
}

}  // namespace vantrell
