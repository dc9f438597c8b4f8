#include "board/notation.h"

#include <algorithm>
#include <cstdlib>

namespace vantrell {

namespace {

constexpr std::size_t maxNotationLength = 7;

// The letter of a piece in notation; none for a pawn or an empty square.
constexpr char notationLetter(int kind) {
    constexpr char letters[7] = {'\0', '\0', 'R', 'B', 'N', 'Q', 'K'};
    return kind >= 0 && kind <= 6 ? letters[kind] : '\0';
}

}  // namespace

std::string moveNotation(const Board& board, std::span<const Move> sameListMoves,
                         PieceCode promotionChoice, bool givesCheck, const Move& move) {
    const PieceCode piece = board[move.fromFile][move.fromRow];
    const PieceKind kind = pieceKind(piece);
    const bool pawn = kind == Pawn;
    std::string text;

    if (const char letter = notationLetter(kind)) text += letter;

    // Another piece of the same code that the ply's list moves to the same square.
    if (!pawn && piece != Empty) {
        for (const Move& other : sameListMoves) {
            if (other.toFile != move.toFile || other.toRow != move.toRow) continue;
            if (other.fromFile == move.fromFile && other.fromRow == move.fromRow) continue;
            if (board[other.fromFile][other.fromRow] != piece) continue;
            text += other.fromFile == move.fromFile ? rankDigit(move.fromRow)
                                                    : fileLetter(move.fromFile);
            break;
        }
    }

    const bool capture =
        board[move.toFile][move.toRow] != Empty || (pawn && move.toFile != move.fromFile);
    if (capture) {
        if (pawn) text += fileLetter(move.fromFile);
        text += 'x';
    } else if (kind == King && std::abs(move.toFile - move.fromFile) > 1) {
        text = move.toFile == 7 ? "o-o" : "o-o-o";
        if (givesCheck) text += '+';
        return text;
    }

    text += fileLetter(move.toFile);
    text += rankDigit(move.toRow);
    if (pawn && (move.toRow == 1 || move.toRow == 8)) {
        // No promotion made at this ply yet (a person's or a book move): the game
        // always promotes to a queen.
        text += '=';
        text += promotionChoice == Empty ? 'Q' : notationLetter(pieceKind(promotionChoice));
    }
    if (givesCheck) text += '+';
    if (text.size() > maxNotationLength) text.resize(maxNotationLength);
    return text;
}

PieceKind promotionNamed(std::string_view notation) {
    const std::size_t eq = notation.find('=');
    if (eq == std::string_view::npos || eq + 1 >= notation.size()) return NoKind;
    const std::size_t kind = std::string_view("PRBNQ").find(notation[eq + 1]);
    if (kind == std::string_view::npos || kind == 0) return NoKind;
    return static_cast<PieceKind>(kind + 1);
}

}  // namespace vantrell
