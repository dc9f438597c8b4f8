/*
 * Paints a position on the console in two sizes. The large board clears the screen, lays the grid,
 * then passes each occupied square to the single-square routine, which can also repaint one square
 * by itself. The compact board overwrites all its squares in place, without clearing and without a
 * mouse pointer.
 */
#include "console/board_display.h"

#include "console/screen_layout.h"

namespace vantrell {

namespace {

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
    for (int column = 1; column <= boardGridColumns; ++column) {
        for (int k = 0; k <= 8; ++k) {
            con.gotoXY(column, squareLines * k + 1);
            con.writeCharacter('-');
        }
    }
    // The vertical lines come second, so every crossing shows '|'.
    for (int line = 1; line <= boardGridLines; ++line) {
        for (int k = 0; k <= 8; ++k) {
            con.gotoXY(squareColumns * k + 1, line);
            con.writeCharacter('|');
        }
    }
    for (int file = 1; file <= 8; ++file) {
        for (int row = 1; row <= 8; ++row) {
            // Empty squares are already blank after the clear.
            if (board[file][row] != Empty) drawSquare(con, pointer, board, file, row);
        }
    }
    showPointer(pointer);
}

void drawSquare(Console& con, Mouse* pointer, const Board& board, int file, int row) {
    const PieceCode code = board[file][row];
    con.setTextColor(isBlackPiece(code) ? blackPieceColor : whitePieceColor);
    hidePointer(pointer);
    con.gotoXY(squareLetterColumn(file), squareLetterLine(row));
    con.writeCharacter(pieceLetter(code));
    showPointer(pointer);
}

void drawCompactBoard(Console& con, const Board& board) {
    for (int file = 1; file <= 8; ++file) {
        for (int row = 1; row <= 8; ++row) {
            const PieceCode code = board[file][row];
            // Row 1 is rank 8, so a8 gives 1 + 1 = 2, light, and a1 gives 1 + 8 = 9, dark.
            con.setBackground((file + row) % 2 == 0 ? lightSquareBackground : darkSquareBackground);
            // An empty square keeps the previous text colour, which does not show because only
            // spaces are written.
            if (code != Empty)
                con.setTextColor(isBlackPiece(code) ? blackPieceColor : whitePieceColor);
            con.gotoXY(compactSquareColumn(file), row);
            con.writeCharacter(' ');
            con.writeCharacter(pieceLetter(code));
            con.writeCharacter(' ');
        }
    }
    // Without this, later text would carry the shade of the last square, h1.
    con.setBackground(normalBackground);
}

}  // namespace vantrell
