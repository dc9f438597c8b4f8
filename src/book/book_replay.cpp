/*
 * Replays an opening one half-move at a time: each word is matched against the legal moves of the
 * side to move, played on the board and stored as coordinate text. The position must follow every
 * move exactly, castling and en-passant state included, because the next word's legal moves are
 * listed from it. A word that cannot be played, or the length limit, ends the replay with that
 * word, its line and a reason; the moves before it stay in the result.
 */
#include "book/book_replay.h"

#include <array>
#include <span>

#include "book/move_text.h"
#include "search/legality.h"
#include "search/setup.h"

namespace vantrell {
namespace {

constexpr std::string_view startFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// Plays a legal move of side on the board and the castling and en-passant state,
// as a game does; a promotion makes a queen.
void playLineMove(Position& pos, const Move& m, Color side) {
    Board& board = pos.board;
    const PieceCode piece = board[m.fromFile][m.fromRow];
    const PieceKind kind = pieceKind(piece);
    // Cleared before the pawn branch below, which may set the file of this very move.
    pos.doublePushed[side].fill(false);  // this side's last double push can no longer be taken

    if (kind == King) {
        if (m.toFile - m.fromFile == 2 || m.fromFile - m.toFile == 2) {
            // A king moving two files is castling, and the rook goes along: king to file 7 takes
            // the rook from 8 to 6, king to file 3 from 1 to 4.
            const int rookFrom = m.toFile == 7 ? 8 : 1;
            const int rookTo = m.toFile == 7 ? 6 : 4;
            board[rookTo][m.fromRow] = board[rookFrom][m.fromRow];
            board[rookFrom][m.fromRow] = Empty;
            pos.hasCastled[side] = true;
        }
        pos.kingMoved[side] = true;
    } else if (kind == Rook) {
        if (m.fromFile == 8) pos.kingRookMoved[side] = true;
        if (m.fromFile == 1) pos.queenRookMoved[side] = true;
    } else if (kind == Pawn) {
        // A pawn that changes file onto an empty square takes en passant; the captured pawn stands
        // beside the square it left. From file 5, row 5 to file 4, row 6, the square at file 4,
        // row 5 is emptied. The test needs the target still unfilled, so the piece is put down
        // only at the end.
        if (m.fromFile != m.toFile && board[m.toFile][m.toRow] == Empty) {
            board[m.toFile][m.fromRow] = Empty;  // en passant
        }
        if (m.toRow - m.fromRow == 2 || m.fromRow - m.toRow == 2)
            pos.doublePushed[side][m.toFile] = true;
    }
    // A rook taken on its corner can castle no more.
    const Color enemy = otherColor(side);
    const int enemyHome = enemy == White ? 8 : 1;
    if (m.toRow == enemyHome && m.toFile == 8) pos.kingRookMoved[enemy] = true;
    if (m.toRow == enemyHome && m.toFile == 1) pos.queenRookMoved[enemy] = true;

    board[m.toFile][m.toRow] = isPromotion(piece, m.toRow) ? makePiece(Queen, side) : piece;
    board[m.fromFile][m.fromRow] = Empty;
    pos.sideToMove = enemy;
}

// "White's move 3" for the half-move at ply (0 is White's first).
std::string moveLabel(int ply) {
    // Ply 4 gives 6 / 2 = 3, White's move 3; ply 5 gives 7 / 2 = 3, Black's move 3.
    const int number = (ply + 2) / 2;
    return std::string(ply % 2 == 0 ? "White's" : "Black's") + " move " + std::to_string(number);
}

}  // namespace

ReplayResult replayOpening(ReplayBoard& board, const OpeningText& text, int maxPlies) {
    ReplayResult result;
    std::string error;
    if (!readFen(startFen, board.pos, board.tables, &error)) {
        result.failed = true;
        result.reason = "cannot set up the standard position: " + error;
        return result;
    }
    std::array<Move, 256> legal{};
    Color side = White;
    for (std::size_t ply = 0; ply < text.moves.size(); ++ply) {
        const MoveWord& word = text.moves[ply];
        // Tested before the word is matched, so words past the limit are not checked for legality,
        // and a line of exactly maxPlies words does not count as shortened.
        if (static_cast<int>(ply) >= maxPlies) {
            result.shortened = true;
            result.line = word.line;
            result.word = word.text;
            result.reason = "line cut after " + std::to_string(maxPlies) + " half-moves";
            return result;
        }
        const int count = listLegalMoves(board.pos, board.tables.lists, side, legal);
        const MoveTextResult found = matchMoveText(
            board.pos.board, side,
            std::span<const Move>(legal.data(), static_cast<std::size_t>(count)), word.text);
        if (found.match != MoveTextMatch::Found) {
            result.failed = true;
            result.line = word.line;
            result.word = word.text;
            const char* what = found.match == MoveTextMatch::Ambiguous    ? "ambiguous move"
                               : found.match == MoveTextMatch::Unreadable ? "not a move"
                                                                          : "illegal move";
            result.reason = std::string(what) + " (" + moveLabel(static_cast<int>(ply)) + ")";
            return result;
        }
        // playLineMove makes only queens, so the line has to end before this move.
        if (found.promotionKind != NoKind && found.promotionKind != Queen) {
            result.shortened = true;
            result.line = word.line;
            result.word = word.text;
            result.reason = "line cut before a promotion to another piece than a queen";
            return result;
        }
        playLineMove(board.pos, found.move, side);
        result.moves.push_back(coordText(found.move));
        side = otherColor(side);
    }
    return result;
}

}  // namespace vantrell
