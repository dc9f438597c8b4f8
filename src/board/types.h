// Basic chess vocabulary shared by every part of the program: colours, piece
// codes, squares, moves and the fixed-size text of coordinates.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantrell {

// Colours index every per-side array: element 1 is Black, element 2 White.
enum Color : std::uint8_t { NoColor = 0, Black = 1, White = 2 };

constexpr Color otherColor(Color c) {
    return c == White ? Black : White;
}

// One byte per square. Within a colour: pawn, rook, bishop, knight, queen, king.
enum PieceCode : std::uint8_t {
    Empty = 0,
    WhitePawn = 1,
    WhiteRook = 2,
    WhiteBishop = 3,
    WhiteKnight = 4,
    WhiteQueen = 5,
    WhiteKing = 6,
    BlackPawn = 7,
    BlackRook = 8,
    BlackBishop = 9,
    BlackKnight = 10,
    BlackQueen = 11,
    BlackKing = 12,
};

// What a piece is, whatever its colour; the codes of White's pieces.
enum PieceKind : std::uint8_t { NoKind = 0, Pawn = 1, Rook, Bishop, Knight, Queen, King };

constexpr bool isWhitePiece(int code) {
    return code >= 1 && code <= 6;
}
constexpr bool isBlackPiece(int code) {
    return code >= 7 && code <= 12;
}
// The colour of a piece code, NoColor for Empty and for anything that is no piece;
// read from a table, as the evaluation asks it of nearly every square it looks at.
inline constexpr std::array<Color, 13> pieceColors = {
    NoColor, White, White, White, White, White, White, Black, Black, Black, Black, Black, Black};
constexpr Color pieceColor(int code) {
    return static_cast<unsigned>(code) < pieceColors.size()
               ? pieceColors[static_cast<std::size_t>(code)]
               : NoColor;
}
// The kind of a piece code; NoKind for Empty.
constexpr PieceKind pieceKind(int code) {
    return static_cast<PieceKind>(code > 6 ? code - 6 : code);
}
// The piece of the given kind and colour.
constexpr PieceCode makePiece(PieceKind kind, Color c) {
    return static_cast<PieceCode>(c == White ? kind : kind + 6);
}

// Whether a pawn of this code arriving on toRow promotes (White's last row is 1).
constexpr bool isPromotion(int piece, int toRow) {
    return (piece == WhitePawn && toRow == 1) || (piece == BlackPawn && toRow == 8);
}

// Letters as the boards show them: upper case White, lower case Black, space for Empty.
constexpr std::string_view pieceLetters = " PRBNQKprbnqk";
constexpr char pieceLetter(int code) {
    return pieceLetters[static_cast<std::size_t>(code)];
}

// The kind an upper-case piece letter of algebraic notation names (K Q R B N);
// NoKind for any other character, the pawn's P included.
constexpr PieceKind kindOfLetter(char c) {
    switch (c) {
        case 'K':
            return King;
        case 'Q':
            return Queen;
        case 'R':
            return Rook;
        case 'B':
            return Bishop;
        case 'N':
            return Knight;
        default:
            return NoKind;
    }
}

// The piece a promotion letter names, in either case (Q R B N); NoKind otherwise.
constexpr PieceKind kindOfPromotion(char c) {
    const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return upper == 'K' ? NoKind : kindOfLetter(upper);
}

// The board is indexed [file][row], both 1..8; index 0 is unused so that the
// coordinates read as they are written. Row 1 is rank 8, row 8 is rank 1.
using Board = std::array<std::array<PieceCode, 9>, 9>;

// 8*(row-1) + (file-1): a8 is 0, h8 is 7, a1 is 56, h1 is 63.
using PackedSquare = std::uint8_t;
constexpr PackedSquare packSquare(int file, int row) {
    return static_cast<PackedSquare>(8 * (row - 1) + (file - 1));
}
constexpr int squareFile(PackedSquare sq) {
    return (sq & 7) + 1;
}
constexpr int squareRow(PackedSquare sq) {
    return (sq >> 3) + 1;
}

constexpr char fileLetter(int file) {
    return static_cast<char>('a' + file - 1);
}
constexpr char rankDigit(int row) {
    return static_cast<char>('9' - row);
}

// Whether (file, row) is one of the 64 squares.
constexpr bool onBoard(int file, int row) {
    return file >= 1 && file <= 8 && row >= 1 && row <= 8;
}

// A square as its two board indices, ready for board[file][row].
struct Square {
    std::uint8_t file = 0;
    std::uint8_t row = 0;

    friend constexpr bool operator==(const Square&, const Square&) = default;
};

constexpr Square makeSquare(int file, int row) {
    return Square{static_cast<std::uint8_t>(file), static_cast<std::uint8_t>(row)};
}
constexpr Square unpackSquare(PackedSquare sq) {
    return makeSquare(squareFile(sq), squareRow(sq));
}
constexpr PackedSquare packSquare(Square sq) {
    return packSquare(sq.file, sq.row);
}
constexpr bool onBoard(Square sq) {
    return onBoard(sq.file, sq.row);
}

// A move is four bytes and nothing more; special moves are recognised from the
// position they are made in.
struct Move {
    std::uint8_t fromFile = 0;
    std::uint8_t fromRow = 0;
    std::uint8_t toFile = 0;
    std::uint8_t toRow = 0;

    friend constexpr bool operator==(const Move&, const Move&) = default;
    constexpr bool isNull() const { return fromFile == 0; }
    constexpr Square from() const { return Square{fromFile, fromRow}; }
    constexpr Square to() const { return Square{toFile, toRow}; }
};

constexpr Move makeMove(int ff, int fr, int tf, int tr) {
    return Move{static_cast<std::uint8_t>(ff), static_cast<std::uint8_t>(fr),
                static_cast<std::uint8_t>(tf), static_cast<std::uint8_t>(tr)};
}
constexpr Move makeMove(Square from, Square to) {
    return Move{from.file, from.row, to.file, to.row};
}

// Four characters of coordinate text (e2e4), or four zero bytes when empty.
struct CoordText {
    std::array<char, 4> c{};

    friend constexpr bool operator==(const CoordText&, const CoordText&) = default;
    constexpr bool empty() const { return c[0] == '\0'; }
    std::string str() const { return empty() ? std::string() : std::string(c.data(), 4); }
};

// e2e4 for the move from (5,7) to (5,5).
constexpr CoordText coordText(const Move& m) {
    CoordText t;
    t.c = {fileLetter(m.fromFile), rankDigit(m.fromRow), fileLetter(m.toFile), rankDigit(m.toRow)};
    return t;
}

// Reads four characters of coordinate text; false when they do not name two squares.
constexpr bool parseCoordText(std::string_view text, Move& out) {
    if (text.size() < 4) return false;
    for (int i = 0; i < 4; i += 2) {
        if (text[i] < 'a' || text[i] > 'h' || text[i + 1] < '1' || text[i + 1] > '8') return false;
    }
    out = makeMove(text[0] - 'a' + 1, 9 - (text[1] - '0'), text[2] - 'a' + 1, 9 - (text[3] - '0'));
    return true;
}

}  // namespace vantrell
