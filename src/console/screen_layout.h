// Where everything stands on the program's 80x25 text screen, and in which
// colour: the one place the layout is written down. Positions are (column, line)
// from (1, 1) at the top left; colours are the PC's text colours 0..15.
//
// Local play and test runs:
//
//   columns  1..41   the large board, 5 columns by 3 lines a square, rank 8 on top
//   column   42      the rank digits
//   column   43      left free
//   columns 44..80   rows 1..21 the think rows, three an iteration; rows 22..25 the
//                    notices below them, with the move prompt on row 24 and its
//                    message on row 25
//
// Server mode: the compact board on lines 1..8, a finished game's result on line
// 9, the server's text from line 10 down.
#pragma once

#include <array>

namespace vantrell {

// The screen.
constexpr int screenColumns = 80;  // columns 1..80; text that passes 80 goes on below
constexpr int screenLines = 25;    // lines 1..25; a line end on the last scrolls up

// The PC's text colours the program uses, by name.
namespace palette {
constexpr int black = 0;
constexpr int blue = 1;
constexpr int green = 2;
constexpr int cyan = 3;
constexpr int red = 4;
constexpr int lightGrey = 7;
constexpr int darkGrey = 8;
constexpr int yellow = 14;
constexpr int brightWhite = 15;
}  // namespace palette

// What each thing on the screen is written in.
constexpr int normalTextColor = palette::lightGrey;  // plain text; a coloured write goes back to it
constexpr int normalBackground = palette::black;     // everywhere but the compact board's squares
constexpr int gridColor = palette::red;              // the large board's '-' and '|' lines
constexpr int whitePieceColor = palette::brightWhite;  // White's letters; an empty square's space
constexpr int blackPieceColor = palette::darkGrey;     // Black's letters
constexpr int lightSquareBackground = palette::lightGrey;  // compact board, file + row even (a8)
constexpr int darkSquareBackground = palette::green;       // compact board, file + row odd (b8)
constexpr int rankDigitColor = palette::lightGrey;         // the digits beside the large board
constexpr int thinkTextColor = palette::cyan;              // the think rows
constexpr int noticeColor = palette::brightWhite;          // the notices below the think rows
constexpr int promptColor = palette::green;                // "Enter move :"
constexpr int typedMoveColor = palette::yellow;            // the move as it is typed
constexpr int messageColor = palette::blue;   // "e2-e5 : Illegal Move!", "No mouse found!"
constexpr int reportColor = palette::yellow;  // the test-suite report on a cleared screen

// The large board: 8x8 squares of 5 columns by 3 lines, the grid lines shared
// between neighbours, so that it takes columns 1..41 and lines 1..25.
constexpr int squareColumns = 5;                        // a '|' line and 4 inside columns
constexpr int squareLines = 3;                          // a '-' line and 2 inside lines
constexpr int boardGridColumns = 8 * squareColumns;     // 40: the '-' lines run over 1..40
constexpr int boardGridLines = 8 * squareLines + 1;     // 25: the '|' lines run over 1..25
constexpr int boardRightColumn = boardGridColumns + 1;  // 41: the board's last '|' line
// The letter of the piece on (file, row), row 1 being rank 8: the second inside
// column and the second inside line of the square.
constexpr int squareLetterColumn(int file) {
    return squareColumns * (file - 1) + 3;
}
constexpr int squareLetterLine(int row) {
    return squareLines * (row - 1) + 3;
}
// The digits 8 (top) to 1, each on its rank's letter line, just right of the board.
constexpr int rankDigitColumn = boardRightColumn + 1;  // 42

// The mouse driver's units: a character cell is 8 by 8, column c covering
// x = 8(c - 1) to 8c - 1.
constexpr int mouseCellUnits = 8;
// While a move is clicked the pointer may roam x 1..320 and y 1..192: columns
// 1..41 and lines 1..25 of the large board, its right and bottom border included.
constexpr int mouseBoardWidth = boardGridColumns * mouseCellUnits;
constexpr int mouseBoardHeight = (boardGridLines - 1) * mouseCellUnits;
// One square of the large board in the driver's units (40 by 24).
constexpr int mouseSquareWidth = squareColumns * mouseCellUnits;
constexpr int mouseSquareHeight = squareLines * mouseCellUnits;

// The right part of the screen in local play: the think rows, the notices below
// them and the move prompt all start at column 44.
constexpr int thinkColumn = 44;
constexpr int thinkWidth = screenColumns - thinkColumn + 1;  // 37: columns 44..80
constexpr int thinkLastRow = 21;  // the think rows are rows 1..21; later iterations scroll them
// A think starting blanks rows 1..24 from column 44 (row 25 keeps its message).
constexpr int thinkBlankLastRow = screenLines - 1;
// Columns 44..79: the part of a row a think blanks, and the most a notice shows.
constexpr int noticeWidth = screenColumns - thinkColumn;

// The notices, each from column 44 of its row, below the think rows.
constexpr int noticeColumn = thinkColumn;
// Row 22: the computer's last move ("Computer: Nf3"), gone when it next thinks;
// in a test run, how the last answer was judged.
constexpr int computerMoveLine = thinkLastRow + 1;
constexpr int lastAnswerLine = computerMoveLine;
// Row 23: "You play White"; in a test run, the problem and the count solved.
constexpr int sideLine = computerMoveLine + 1;
constexpr int problemCountLine = sideLine;
// Row 24: the move prompt when moves are typed; what to click when they are
// clicked; at the end of a game, how it ended.
constexpr int promptLine = screenLines - 1;
constexpr int clickLine = promptLine;
constexpr int gameEndLine = promptLine;
// Row 25: the illegal-move message when moves are typed; that keys do not make
// moves when they are clicked; at the end of a game, what the next key does.
constexpr int messageLine = screenLines;
constexpr int typedKeyLine = messageLine;
constexpr int gameKeysLine = messageLine;

// The move prompt: "Enter move :" at column 44 of row 24, the typed characters
// after it at columns 57, 58, 60 and 61 (entry positions 1..4) with a '-' in 59.
constexpr int promptColumn = thinkColumn;
constexpr std::array<int, 5> typedMoveColumns = {0, 57, 58, 60, 61};
constexpr int promptWidth = 18;   // "Enter move : e2-e4": blanked after a legal move
constexpr int messageWidth = 21;  // "e2-e5 : Illegal Move!": blanked with the prompt

// Server mode: the compact board of 3 columns by 1 line a square in the top-left
// corner, rank 8 on line 1, the server's text scrolling below it.
constexpr int compactSquareColumns = 3;  // a space, the letter, a space
constexpr int compactSquareColumn(int file) {
    return compactSquareColumns * (file - 1) + 1;
}
constexpr int serverResultLine = 9;  // under the compact board: a finished game's result
constexpr int serverTextLine = 10;   // where the server's text goes on below the board
// While a finished game is kept on the screen, the server's text takes lines
// 11..23, starting again at the top once it reaches the last.
constexpr int heldTextFirstLine = 11;
constexpr int heldTextLines = 13;
// The line ends written before a board line is read and before pondering, so that
// the server's text scrolls away from where the board is drawn.
constexpr int serverScrollLines = 16;

}  // namespace vantrell
