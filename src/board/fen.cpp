/*
 * Parses the four fields into local variables and copies them into the caller's position only
 * after the last check has passed, which is how a failed read leaves it unchanged. Each check
 * returns at once, so the error names the first problem met while going through board, side to
 * move, castling and en passant in that order. Rows count down from the top, row 1 being rank 8,
 * and files count from 1. The piece list, king squares and pawn counts are not touched here, so
 * they have to be rebuilt from the new board before positionIsConsistent can hold.
 */
#include "board/fen.h"

#include <array>
#include <cstddef>
#include <string>
#include <utility>

#include "board/chess_rules.h"
#include "board/position.h"
#include "board/printable.h"

namespace vantrell {

namespace {

constexpr int maxPieces = 32;

// Reads the next field (a run of characters up to a space or tab) and moves past it.
std::string_view nextField(std::string_view text, std::size_t& at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    const std::size_t start = at;
    while (at < text.size() && text[at] != ' ' && text[at] != '\t') ++at;
    // At the end of the text this gives an empty view, which readFen takes as a missing field.
    return text.substr(start, at - start);
}

// The piece code a FEN letter stands for; Empty for any other character.
PieceCode pieceFromLetter(char c) {
    const std::size_t at = pieceLetters.find(c);
    // The letter's index in pieceLetters is its piece code. Index 0 belongs to Empty, so a
    // character found there is refused like one that is not found.
    return at == std::string_view::npos || at == 0 ? Empty : static_cast<PieceCode>(at);
}

bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// Fills board from the first field, rank 8 first; false with a reason when it is not 8 ranks of 8.
bool readBoard(std::string_view field, Board& board, std::string* error) {
    for (auto& file : board) file.fill(Empty);
    std::array<int, 13> counts{};
    int row = 1;
    int file = 1;
    // file is the next square to fill, so 9 means a complete rank: "4P3" goes from 1 to 5, puts
    // the pawn on file 5, moves to 6 and ends at 9.
    for (const char c : field) {
        if (c == '/') {
            if (file != 9) {
                return fail(error,
                            "rank " + std::string(1, rankDigit(row)) + " does not have 8 squares");
            }
            // Tested before any square of the new row is written, so a ninth rank or a trailing
            // slash never indexes past row 8.
            if (++row > 8) return fail(error, "more than 8 ranks");
            file = 1;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
            if (file > 9) {
                return fail(error,
                            "rank " + std::string(1, rankDigit(row)) + " has more than 8 squares");
            }
        } else if (const PieceCode code = pieceFromLetter(c); code != Empty) {
            if (file > 8) {
                return fail(error,
                            "rank " + std::string(1, rankDigit(row)) + " has more than 8 squares");
            }
            board[file][row] = code;
            ++counts[code];
            ++file;
        } else {
            return fail(error, "unexpected character '" + printableText(std::string_view(&c, 1)) +
                                   "' in the board");
        }
    }
    // No slash follows the last rank, so its length is checked here, along with the number of
    // ranks.
    if (row != 8 || file != 9) return fail(error, "the board does not have 8 ranks of 8 squares");
    int pieces = 0;
    for (int code = WhitePawn; code <= BlackKing; ++code) pieces += counts[code];
    if (pieces > maxPieces) return fail(error, "more than 32 pieces");
    return true;
}

}  // namespace

bool readFen(std::string_view text, Position& pos, std::string* error) {
    std::size_t at = 0;
    const std::string_view boardField = nextField(text, at);
    const std::string_view sideField = nextField(text, at);
    const std::string_view castlingField = nextField(text, at);
    const std::string_view enPassantField = nextField(text, at);
    if (boardField.empty()) return fail(error, "bad FEN: no board");

    Board board{};
    std::string reason;
    if (!readBoard(boardField, board, &reason)) return fail(error, "bad FEN: " + reason);

    // A missing side field is empty and fails here too.
    if (sideField != "w" && sideField != "b") {
        return fail(error, "bad FEN: the side to move must be w or b");
    }
    const Color side = sideField == "w" ? White : Black;
    if (!positionIsPossible(board, side, &reason)) return fail(error, "bad FEN: " + reason);

    // Every flag starts in the no-castling state; each right clears its flags.
    ColorFlags kingMoved{false, true, true};
    ColorFlags queenRookMoved{false, true, true};
    ColorFlags kingRookMoved{false, true, true};
    // The castling field cannot tell a king that castled from one that merely moved, so a side
    // without rights is marked as both.
    ColorFlags hasCastled{false, true, true};
    if (castlingField.empty()) return fail(error, "bad FEN: no castling field");
    if (castlingField != "-") {
        for (const char c : castlingField) {
            // Any other letter counts as Black for the moment, but it is refused below before own
            // is used.
            const Color own = (c == 'K' || c == 'Q') ? White : Black;
            if (c == 'K' || c == 'k') {
                kingRookMoved[own] = false;
            } else if (c == 'Q' || c == 'q') {
                queenRookMoved[own] = false;
            } else {
                return fail(error, "bad FEN: castling field must be - or letters of KQkq");
            }
            // One right is enough to show an unmoved king; the rook flags stay separate. "Kq"
            // leaves White only the king's side and Black only the queen's side, and a repeated
            // letter changes nothing.
            kingMoved[own] = false;
            hasCastled[own] = false;
        }
    }

    // A pawn that has just moved two squares, recorded only when the board shows
    // that move: the pawn beyond the square, the square and the pawn's start empty.
    std::array<std::array<bool, 9>, 3> doublePushed{};
    if (enPassantField.empty()) return fail(error, "bad FEN: no en passant field");
    if (enPassantField != "-") {
        if (enPassantField.size() != 2 || enPassantField[0] < 'a' || enPassantField[0] > 'h' ||
            (enPassantField[1] != '3' && enPassantField[1] != '6')) {
            return fail(error, "bad FEN: en passant field must be - or a square on rank 3 or 6");
        }
        const int file = enPassantField[0] - 'a' + 1;
        // For "e3" the file is 5 and White pushed: the pawn stands on row 5 (rank 4), passed row 6
        // (rank 3) and started on row 7 (rank 2).
        const bool whitePushed = enPassantField[1] == '3';
        const Color pusher = whitePushed ? White : Black;
        const int pawnRow = whitePushed ? 5 : 4;
        const int passedRow = whitePushed ? 6 : 3;
        const int startRow = whitePushed ? 7 : 2;
        // A well-formed square that the board does not bear out is dropped without an error.
        if (board[file][pawnRow] == makePiece(Pawn, pusher) && board[file][passedRow] == Empty &&
            board[file][startRow] == Empty) {
            doublePushed[pusher][file] = true;
        }
    }

    pos.board = board;
    pos.sideToMove = side;
    pos.kingMoved = kingMoved;
    pos.queenRookMoved = queenRookMoved;
    pos.kingRookMoved = kingRookMoved;
    pos.hasCastled = hasCastled;
    pos.doublePushed = doublePushed;
    return true;
}

}  // namespace vantrell
