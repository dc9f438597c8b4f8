// Playing a move in the game: the board, castling and en-passant state, the
// beep and the redraw of the squares that changed.
#include "board/apply.h"

#include <cstdlib>

#include "console/board_display.h"
#include "search/engine.h"

namespace vantrell {
namespace {

constexpr int moveBeepHertz = 500;
constexpr int moveBeepMilliseconds = 100;

// Redraws one square of the large board; the compact board of server mode is
// drawn whole once the move is made.
void redrawSquare(Engine& e, int file, int row) {
    if (!e.settings.serverMode) drawSquare(e, file, row);
}

}  // namespace

// Keeps the castling-rights, promotion and double-step rules, and moves the rook
// of a castling or takes the pawn passed by an en-passant capture.
void applyMoveRules(Engine& e, const Move& move, Color side) {
    Position& pos = e.pos;
    const int ff = move.fromFile, fr = move.fromRow, tf = move.toFile, tr = move.toRow;

    PieceCode& from = pos.board[ff][fr];
    switch (pieceKind(from)) {
        case pieceKind(WhiteKing):
            pos.kingMoved[side] = 1;
            break;
        case pieceKind(WhiteRook):
            // Decided by the file alone, whatever the row.
            if (ff == 8) {
                pos.kingRookMoved[side] = 1;
            } else if (ff == 1) {
                pos.queenRookMoved[side] = 1;
            }
            break;
        case pieceKind(WhitePawn):
            if (tr == 1 || tr == 8) {
                from = makePiece(pieceKind(WhiteQueen), pieceColor(from));
            } else if (std::abs(tr - fr) > 1) {
                pos.doublePushed[side][tf] = 1;
            }
            break;
        default:
            break;
    }

    const PieceCode moving = from;
    if (pieceKind(moving) == pieceKind(WhiteKing) && std::abs(tf - ff) > 1) {
        pos.hasCastled[pieceColor(moving)] = 1;
        const int rookFrom = tf > ff ? 8 : 1;
        const int rookTo = tf > ff ? 6 : 4;
        pos.board[rookTo][fr] = pos.board[rookFrom][fr];
        pos.board[rookFrom][fr] = Empty;
        redrawSquare(e, rookTo, fr);
        redrawSquare(e, rookFrom, fr);
    } else if (pieceKind(moving) == pieceKind(WhitePawn) && tf != ff &&
               pos.board[tf][tr] == Empty) {
        // En passant: the pawn that was passed stands beside the from-square.
        const int capturedRow = moving == WhitePawn ? tr + 1 : tr - 1;
        if (capturedRow >= 1 && capturedRow <= 8) {
            pos.board[tf][capturedRow] = Empty;
            redrawSquare(e, tf, capturedRow);
        }
    }
}

// Moves the piece, keeps the castling, promotion and en-passant rules, beeps
// (except for the predicted reply and during a whole-suite run) and redraws.
void applyGameMove(Engine& e, const Move& move, Color side) {
    Position& pos = e.pos;
    const bool serverMode = e.settings.serverMode != 0;
    const bool predictedReply = move == e.game.predictedReplyMove;
    const int ff = move.fromFile, fr = move.fromRow, tf = move.toFile, tr = move.toRow;

    // The position before the predicted reply stays on the compact board.
    if (serverMode && predictedReply) drawCompactBoard(e);

    applyMoveRules(e, move, side);
    const PieceCode moving = pos.board[ff][fr];

    const bool wholeSuiteRun = e.settings.testMode && e.settings.testProblemNumber <= 0;
    if (!predictedReply && !wholeSuiteRun) e.console->beep(moveBeepHertz, moveBeepMilliseconds);

    pos.board[tf][tr] = moving;
    pos.board[ff][fr] = Empty;

    if (serverMode) {
        if (!predictedReply) drawCompactBoard(e);
    } else {
        drawSquare(e, tf, tr);
        drawSquare(e, ff, fr);
    }
}

}  // namespace vantrell
