#include "book/move_text.h"

#include <string>

namespace vantrell {
namespace {

// What a word asks for: a piece kind going to a square, perhaps from a known file
// or row; 0 where the word does not say.
struct MovePattern {
    PieceKind kind = NoKind;
    int fromFile = 0;
    int fromRow = 0;
    int toFile = 0;
    int toRow = 0;
    PieceKind promotionKind = NoKind;
};

bool isFileLetter(char c) {
    return c >= 'a' && c <= 'h';
}
bool isRankDigit(char c) {
    return c >= '1' && c <= '8';
}
int fileOf(char c) {
    return c - 'a' + 1;
}
int rowOf(char c) {
    return 9 - (c - '0');
}

// The word without check marks and annotation signs at its end.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::string_view("+#!?").find(text.back()) != std::string_view::npos) {
        text.remove_suffix(1);
    }
    return text;
}

// Reads castling (O-O, 0-0, o-o and the long forms) into a king move.
bool readCastling(std::string_view text, Color side, MovePattern& out) {
    std::string plain;
    for (char c : text) plain += (c == '0' || c == 'o') ? 'O' : c;
    if (plain != "O-O" && plain != "O-O-O") return false;
    const int home = side == White ? 8 : 1;
    out = MovePattern{King, 5, home, plain == "O-O" ? 7 : 3, home, NoKind};
    return true;
}

// Reads coordinate text: e2e4, e2-e4, e2xe4, with an optional promotion letter.
bool readCoordinates(std::string_view text, MovePattern& out) {
    if (text.size() < 4 || !isFileLetter(text[0]) || !isRankDigit(text[1])) return false;
    std::size_t at = 2;
    if (text[at] == '-' || text[at] == 'x') ++at;
    if (text.size() < at + 2 || !isFileLetter(text[at]) || !isRankDigit(text[at + 1])) return false;
    MovePattern pattern{NoKind,           fileOf(text[0]),     rowOf(text[1]),
                        fileOf(text[at]), rowOf(text[at + 1]), NoKind};
    std::string_view rest = text.substr(at + 2);
    if (!rest.empty() && rest.front() == '=') rest.remove_prefix(1);
    if (rest.size() == 1) {
        pattern.promotionKind = kindOfPromotion(rest[0]);
        if (pattern.promotionKind == NoKind) return false;
    } else if (!rest.empty()) {
        return false;
    }
    out = pattern;
    return true;
}

// Reads short algebraic notation: [piece][file][rank][x]square[=promotion].
bool readAlgebraic(std::string_view text, MovePattern& out) {
    MovePattern pattern;
    pattern.kind = text.empty() ? NoKind : kindOfLetter(text[0]);
    if (pattern.kind != NoKind) text.remove_prefix(1);
    if (pattern.kind == NoKind) pattern.kind = Pawn;

    // A promotion letter after the destination, with or without '='.
    if (text.size() >= 3 && kindOfPromotion(text.back()) != NoKind &&
        (text[text.size() - 2] == '=' || isRankDigit(text[text.size() - 2]))) {
        pattern.promotionKind = kindOfPromotion(text.back());
        text.remove_suffix(1);
        if (text.back() == '=') text.remove_suffix(1);
    }
    std::string rest;
    for (char c : text) {
        if (c != 'x' && c != ':') rest += c;
    }
    if (rest.size() < 2 || !isFileLetter(rest[rest.size() - 2]) || !isRankDigit(rest.back()))
        return false;
    pattern.toFile = fileOf(rest[rest.size() - 2]);
    pattern.toRow = rowOf(rest.back());
    rest.resize(rest.size() - 2);
    if (rest.size() > 2) return false;
    for (char c : rest) {
        if (isFileLetter(c) && pattern.fromFile == 0 && pattern.fromRow == 0) {
            pattern.fromFile = fileOf(c);
        } else if (isRankDigit(c) && pattern.fromRow == 0) {
            pattern.fromRow = rowOf(c);
        } else {
            return false;
        }
    }
    if (pattern.promotionKind != NoKind && pattern.kind != Pawn) return false;
    // A pawn that names no file of its own moves straight ahead: a capture always
    // names the file it leaves (exd5), so "d5" never stands for cxd5.
    if (pattern.kind == Pawn && pattern.fromFile == 0) pattern.fromFile = pattern.toFile;
    out = pattern;
    return true;
}

// Whether move m of side's piece on board is one the pattern describes.
bool fits(const Board& board, Color side, const MovePattern& p, const Move& m) {
    if (m.toFile != p.toFile || m.toRow != p.toRow) return false;
    if (p.fromFile != 0 && m.fromFile != p.fromFile) return false;
    if (p.fromRow != 0 && m.fromRow != p.fromRow) return false;
    const PieceCode piece = board[m.fromFile][m.fromRow];
    if (pieceColor(piece) != side) return false;
    return p.kind == NoKind || pieceKind(piece) == p.kind;
}

}  // namespace

MoveTextResult matchMoveText(const Board& board, Color side, std::span<const Move> legalMoves,
                             std::string_view text) {
    MoveTextResult result;
    text = trimmed(text);
    MovePattern pattern;
    if (!readCastling(text, side, pattern) && !readCoordinates(text, pattern) &&
        !readAlgebraic(text, pattern)) {
        return result;
    }
    bool found = false;
    for (const Move& m : legalMoves) {
        if (m.isNull() || !fits(board, side, pattern, m)) continue;
        if (found && m != result.move) {  // a promotion's repeated entries are one move
            result.match = MoveTextMatch::Ambiguous;
            return result;
        }
        result.move = m;
        found = true;
    }
    if (!found) {
        result.match = MoveTextMatch::NoSuchMove;
        return result;
    }
    const PieceCode piece = board[result.move.fromFile][result.move.fromRow];
    if (isPromotion(piece, result.move.toRow)) {
        result.promotionKind = pattern.promotionKind != NoKind ? pattern.promotionKind : Queen;
    } else if (pattern.promotionKind != NoKind) {
        result.match =
            MoveTextMatch::NoSuchMove;  // a promotion letter on a move that does not promote
        return result;
    }
    result.match = MoveTextMatch::Found;
    return result;
}

}  // namespace vantrell
