#include "console/board_display.h"

#include "console/mouse.h"

namespace vantrell {

namespace {

constexpr int gridColor = 4;         // red
constexpr int whitePieceColor = 15;  // bright white
constexpr int blackPieceColor = 8;   // dark grey
constexpr int lightSquare = 7;       // light grey
constexpr int darkSquare = 2;        // green

constexpr int boardWidth = 40;   // the horizontal lines run over columns 1..40
constexpr int boardHeight = 25;  // the vertical lines run over lines 1..25

// The pointer is hidden around screen writes only when the mouse is in use.
void hidePointer(Engine& engine) {
    if (!engine.settings.useKeyboard && engine.mouse != nullptr) engine.mouse->hidePointer();
}

void showPointer(Engine& engine) {
    if (!engine.settings.useKeyboard && engine.mouse != nullptr) engine.mouse->showPointer();
}

}  // namespace

void drawBoard(Engine& engine) {
    Console& con = *engine.console;
    hidePointer(engine);
    con.clearScreen();
    con.setTextColor(gridColor);
    for (int column = 1; column <= boardWidth; ++column) {
        for (int k = 0; k <= 8; ++k) {
            con.gotoXY(column, 3 * k + 1);
            con.writeCharacter('-');
        }
    }
    // The vertical lines come second, so every crossing shows '|'.
    for (int line = 1; line <= boardHeight; ++line) {
        for (int k = 0; k <= 8; ++k) {
            con.gotoXY(5 * k + 1, line);
            con.writeCharacter('|');
        }
    }
    for (int file = 1; file <= 8; ++file) {
        for (int row = 1; row <= 8; ++row) {
            if (engine.pos.board[file][row] != Empty) drawSquare(engine, file, row);
        }
    }
    showPointer(engine);
}

void drawSquare(Engine& engine, int file, int row) {
    Console& con = *engine.console;
    const PieceCode code = engine.pos.board[file][row];
    con.setTextColor(isBlackPiece(code) ? blackPieceColor : whitePieceColor);
    hidePointer(engine);
    con.gotoXY(5 * (file - 1) + 3, 3 * (row - 1) + 3);
    con.writeCharacter(pieceLetter(code));
    showPointer(engine);
}

void drawCompactBoard(Engine& engine) {
    Console& con = *engine.console;
    for (int file = 1; file <= 8; ++file) {
        for (int row = 1; row <= 8; ++row) {
            const PieceCode code = engine.pos.board[file][row];
            con.setBackground((file + row) % 2 == 0 ? lightSquare : darkSquare);
            if (code != Empty)
                con.setTextColor(isBlackPiece(code) ? blackPieceColor : whitePieceColor);
            con.gotoXY(3 * (file - 1) + 1, row);
            con.writeCharacter(' ');
            con.writeCharacter(pieceLetter(code));
            con.writeCharacter(' ');
        }
    }
    con.setBackground(0);
}

}  // namespace vantrell
