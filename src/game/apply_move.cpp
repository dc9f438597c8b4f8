// Playing a move in the game: the board, castling and en-passant state.
#include "game/apply_move.h"

#include <cstdlib>

namespace vantrell {

// Updates the flags from the piece on the from-square, then moves any second piece, and writes the
// two squares of the move last. The side must match the piece's colour: the moved flags are
// indexed by side, hasCastled by the piece.
ChangedSquares applyGameMove(Position& pos, const Move& move, Color side) {
    ChangedSquares changed;
    const int ff = move.fromFile, fr = move.fromRow, tf = move.toFile, tr = move.toRow;

    PieceCode& from = pos.board[ff][fr];
    switch (pieceKind(from)) {
        case King:
            pos.kingMoved[side] = true;
            break;
        case Rook:
            // Decided by the file alone, whatever the row.
            if (ff == 8) {
                pos.kingRookMoved[side] = true;
            } else if (ff == 1) {
                pos.queenRookMoved[side] = true;
            }
            break;
        case Pawn:
            if (tr == 1 || tr == 8) {
                // Changes the board square through the reference, so the copy taken below is
                // already a queen and skips the en-passant branch.
                from = makePiece(Queen, pieceColor(from));
            } else if (std::abs(tr - fr) > 1) {
                pos.doublePushed[side][tf] = true;
            }
            break;
        default:
            break;
    }

    const PieceCode moving = from;
    // Castling is known only by the king crossing more than one file: from file 5 to 7 the rook
    // goes from 8 to 6, from 5 to 3 it goes from 1 to 4.
    if (pieceKind(moving) == King && std::abs(tf - ff) > 1) {
        pos.hasCastled[pieceColor(moving)] = true;
        const int rookFrom = tf > ff ? 8 : 1;
        const int rookTo = tf > ff ? 6 : 4;
        pos.board[rookTo][fr] = pos.board[rookFrom][fr];
        pos.board[rookFrom][fr] = Empty;
        changed.add(rookTo, fr);
        changed.add(rookFrom, fr);
    } else if (pieceKind(moving) == Pawn && tf != ff && pos.board[tf][tr] == Empty) {
        // En passant: the pawn that was passed stands beside the from-square.
        const int capturedRow = moving == WhitePawn ? tr + 1 : tr - 1;
        if (capturedRow >= 1 && capturedRow <= 8) {
            pos.board[tf][capturedRow] = Empty;
            changed.add(tf, capturedRow);
        }
    }

    // Must follow the en-passant test, which needs the target square still empty.
    pos.board[tf][tr] = moving;
    pos.board[ff][fr] = Empty;
    changed.add(tf, tr);
    changed.add(ff, fr);
    return changed;
}

}  // namespace vantrell
