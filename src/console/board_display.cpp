#include "console/board_display.h"

namespace vantrell {

namespace {

constexpr int gridColor = 4;         // red
constexpr int whitePieceColor = 15;  // bright white
constexpr int blackPieceColor = 8;   // dark grey
constexpr int lightSquare = 7;       // light grey
constexpr int darkSquare = 2;        // green

constexpr int boardWidth = 40;   // the horizontal lines run over columns 1..40
constexpr int boardHeight = 25;  // the vertical lines run over lines 1..25

void hidePointer(Mouse* pointer) {
    if (pointer != nullptr) pointer->hidePointer();
}

void showPointer(Mouse* pointer) {
    if (pointer != nullptr) pointer->showPointer();
}

}  // namespace

void drawBoard(Console& con, Mouse* pointer, const Board& board) {
    hidePointer(pointer);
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
            if (board[file][row] != Empty) drawSquare(con, pointer, board, file, row);
        }
    }
    showPointer(pointer);
}

void drawSquare(Console& con, Mouse* pointer, const Board& board, int file, int row) {
    const PieceCode code = board[file][row];
    con.setTextColor(isBlackPiece(code) ? blackPieceColor : whitePieceColor);
    hidePointer(pointer);
    con.gotoXY(5 * (file - 1) + 3, 3 * (row - 1) + 3);
    con.writeCharacter(pieceLetter(code));
    showPointer(pointer);
}

void drawCompactBoard(Console& con, const Board& board) {
    for (int file = 1; file <= 8; ++file) {
        for (int row = 1; row <= 8; ++row) {
            const PieceCode code = board[file][row];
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
