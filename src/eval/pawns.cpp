#include "eval/pawns.h"

#include <cstdlib>

#include "board/position.h"

namespace vantrell {

namespace {

// [color][packed square]: the squares from a pawn's own to its promotion row.
constexpr std::array<std::array<Bitboard, 64>, 3> pawnPaths() {
    std::array<std::array<Bitboard, 64>, 3> paths{};
    for (const Color own : {Black, White}) {
        for (int sq = 0; sq < 64; ++sq) {
            const int file = squareFile(static_cast<PackedSquare>(sq));
            const int row = squareRow(static_cast<PackedSquare>(sq));
            const int step = own == White ? -1 : 1;
            Bitboard path = 0;
            for (int r = row; r >= 1 && r <= 8; r += step) path |= bitOf(file, r);
            paths[own][static_cast<std::size_t>(sq)] = path;
        }
    }
    return paths;
}

// [color][packed square]: where an enemy pawn makes a knight's post unsafe. White
// knights look at rows 2 to row + 1, Black knights at rows row + 1 to 7, on the
// two neighbouring files (at the edge both are the one file beside it).
constexpr std::array<std::array<Bitboard, 64>, 3> knightPostWatches() {
    std::array<std::array<Bitboard, 64>, 3> watches{};
    for (const Color own : {Black, White}) {
        for (int sq = 0; sq < 64; ++sq) {
            const int file = squareFile(static_cast<PackedSquare>(sq));
            const int row = squareRow(static_cast<PackedSquare>(sq));
            const int leftFile = file == 1 ? 2 : file - 1;
            const int rightFile = file == 8 ? 7 : file + 1;
            const int firstRow = own == White ? 2 : row + 1;
            const int lastRow = own == White ? (row + 1 > 8 ? 8 : row + 1) : 7;
            Bitboard watch = 0;
            for (int r = firstRow; r <= lastRow; ++r)
                watch |= bitOf(leftFile, r) | bitOf(rightFile, r);
            watches[own][static_cast<std::size_t>(sq)] = watch;
        }
    }
    return watches;
}

constexpr auto pawnPath = pawnPaths();
constexpr auto knightPostWatch = knightPostWatches();

}  // namespace

bool pawnPathIsFree(const Position& pos, const PieceSets& pieces, const AttackSets& attacks,
                    Color own, int file, int row) {
    const Color enemy = otherColor(own);
    // The enemy king test reads only files and is the same on every square.
    const int rowsToGo = own == White ? row - 1 : 8 - row;
    if (std::abs(pos.kingFile[enemy] - file) <= rowsToGo) return false;
    const Bitboard path = pawnPath[own][packSquare(file, row)];
    return (path & (pieces.byColor[enemy] | attacks.any[enemy])) == 0;
}

bool knightPostIsSafe(const PieceSets& pieces, Color own, int file, int row) {
    const Color enemy = otherColor(own);
    return (knightPostWatch[own][packSquare(file, row)] & pieces.byKind[enemy][Pawn]) == 0;
}

}  // namespace vantrell
