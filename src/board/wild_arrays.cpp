#include "board/wild_arrays.h"

namespace vantrell {

namespace {

constexpr int whiteBackRow = 8;
constexpr int blackBackRow = 1;

// Rook, knight, bishop, queen, king, bishop, knight, rook: kinds of the normal back rank.
constexpr PieceKind normalBackRank[9] = {NoKind, Rook,   Knight, Bishop, Queen,
                                         King,   Bishop, Knight, Rook};

void putBackRank(Board& board, int row, Color color) {
    for (int f = 1; f <= 8; ++f) board[f][row] = makePiece(normalBackRank[f], color);
}

void putPawns(Board& board, int whiteRow, int blackRow) {
    for (int f = 1; f <= 8; ++f) {
        board[f][whiteRow] = WhitePawn;
        board[f][blackRow] = BlackPawn;
    }
}

PieceCode blackCounterpart(PieceCode white) {
    return static_cast<PieceCode>(white + 6);
}

// Black's back rank copies White's file by file.
void mirrorWhiteBackRank(Board& board) {
    for (int f = 1; f <= 8; ++f) board[f][blackBackRow] = blackCounterpart(board[f][whiteBackRow]);
}

// Variant 3's White: a king, then seven pieces each drawn from rook, bishop,
// knight and queen.
void placeRandomWhiteArmy(Board& board, RandomNumbers& random) {
    constexpr PieceCode choices[4] = {WhiteRook, WhiteBishop, WhiteKnight, WhiteQueen};
    placeOnBackRank(board, WhiteKing, random);
    for (int i = 0; i < 7; ++i) placeOnBackRank(board, choices[random.random(4)], random);
}

// True when the two bishops of that code on the row stand on squares of one colour.
bool bishopsOnSameColor(const Board& board, int row, PieceCode bishop) {
    int parity[2] = {-1, -1};
    int found = 0;
    for (int f = 1; f <= 8 && found < 2; ++f) {
        if (board[f][row] == bishop) parity[found++] = f % 2;
    }
    return found == 2 && parity[0] == parity[1];
}

// Variant 1: kings on d or e, rooks in the corners, the rest shuffled with the
// bishops of each side on opposite colours.
void setUpShuffledWithCorners(Board& board, RandomNumbers& random) {
    board[4 + random.random(2)][whiteBackRow] = WhiteKing;
    board[4 + random.random(2)][blackBackRow] = BlackKing;
    board[1][whiteBackRow] = WhiteRook;
    board[8][whiteBackRow] = WhiteRook;
    board[1][blackBackRow] = BlackRook;
    board[8][blackBackRow] = BlackRook;
    constexpr PieceCode order[10] = {WhiteKnight, BlackKnight, WhiteKnight, BlackKnight,
                                     WhiteBishop, BlackBishop, WhiteBishop, BlackBishop,
                                     WhiteQueen,  BlackQueen};
    do {
        for (int f = 1; f <= 8; ++f) {
            const PieceCode w = board[f][whiteBackRow];
            if (w != WhiteRook && w != WhiteKing) board[f][whiteBackRow] = Empty;
            const PieceCode b = board[f][blackBackRow];
            if (b != BlackRook && b != BlackKing) board[f][blackBackRow] = Empty;
        }
        for (PieceCode piece : order) placeOnBackRank(board, piece, random);
    } while (bishopsOnSameColor(board, whiteBackRow, WhiteBishop) ||
             bishopsOnSameColor(board, blackBackRow, BlackBishop));
}

}  // namespace

void placeOnBackRank(Board& board, PieceCode piece, RandomNumbers& random) {
    const int row = isWhitePiece(piece) ? whiteBackRow : blackBackRow;
    int file = 0;
    do {
        file = random.random(8) + 1;
    } while (board[file][row] != Empty);
    board[file][row] = piece;
}

void setUpWild(Board& board, int wildVariant, RandomNumbers& random) {
    random.seedRandom();
    for (auto& file : board) file.fill(Empty);

    if (wildVariant == 5) {
        putPawns(board, 2, 7);
    } else if (wildVariant == 8) {
        putPawns(board, 5, 4);
    } else {
        putPawns(board, 7, 2);
    }

    switch (wildVariant) {
        case 0:
            putBackRank(board, whiteBackRow, White);
            putBackRank(board, blackBackRow, Black);
            board[4][blackBackRow] = BlackKing;
            board[5][blackBackRow] = BlackQueen;
            break;
        case 1:
            setUpShuffledWithCorners(board, random);
            break;
        case 2:
            for (PieceCode piece : {WhiteKnight, WhiteKnight, WhiteBishop, WhiteBishop, WhiteQueen,
                                    WhiteKing, WhiteRook, WhiteRook}) {
                placeOnBackRank(board, piece, random);
            }
            mirrorWhiteBackRank(board);
            break;
        case 3:
            placeRandomWhiteArmy(board, random);
            mirrorWhiteBackRank(board);
            break;
        case 4:
            placeRandomWhiteArmy(board, random);
            for (int f = 1; f <= 8; ++f) {
                placeOnBackRank(board, blackCounterpart(board[f][whiteBackRow]), random);
            }
            break;
        case 5:
            // The armies change ends: White's pieces on rank 8, Black's on rank 1.
            putBackRank(board, blackBackRow, White);
            putBackRank(board, whiteBackRow, Black);
            break;
        default:  // 99 (normal chess), 8, and any number that names no variant
            putBackRank(board, whiteBackRow, White);
            putBackRank(board, blackBackRow, Black);
            break;
    }
}

}  // namespace vantrell
