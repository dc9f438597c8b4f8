/*
 * Checks the bookkeeping that moves must keep in step with the board. One function walks the piece
 * list and then the board, so a mismatch in either direction shows, and returns text that a failed
 * expectation can print. The other compares two snapshots field by field.
 */
#include "engine_fixture.h"

namespace vantrell::testing {

std::string positionInconsistency(const Position& pos) {
    std::array<int, 64> owner{};
    for (int i = 1; i <= pos.pieceCount; ++i) {
        if (pos.pieceCaptured[i]) continue;
        const PackedSquare sq = pos.pieceSquare[i];
        const PieceCode code = pos.board[squareFile(sq)][squareRow(sq)];
        // White's entries lie below firstBlackIndex and Black's from it onwards, so an entry's
        // number alone fixes the colour its square must show.
        const Color block = i < pos.firstBlackIndex ? White : Black;
        if (pieceColor(code) != block)
            return "entry " + std::to_string(i) + " has no piece of its colour";
        if (pos.squareIndex[sq] != i)
            return "squareIndex does not point back at entry " + std::to_string(i);
        if (owner[sq]++) return "two entries on one square";
    }
    std::array<std::array<int, 9>, 3> pawns{};
    for (int f = 1; f <= 8; ++f) {
        for (int r = 1; r <= 8; ++r) {
            const PieceCode code = pos.board[f][r];
            const PackedSquare sq = packSquare(f, r);
            if (code == Empty && pos.squareIndex[sq] != 0)
                return "squareIndex set on an empty square";
            // The first pass counted in owner the squares claimed by entries not captured; a piece
            // on a square with no count has no live entry.
            if (code != Empty && owner[sq] == 0)
                return "a piece on the board is missing from the list";
            if (pieceKind(code) == 1) ++pawns[pieceColor(code)][f];
            if (pieceKind(code) == 6) {
                const Color c = pieceColor(code);
                if (pos.kingFile[c] != f || pos.kingRow[c] != r) return "king square out of date";
            }
        }
    }
    for (const Color c : {White, Black}) {
        for (int f = 1; f <= 8; ++f) {
            if (pos.pawnsOnFile[c][f] != pawns[c][f]) return "pawnsOnFile out of date";
        }
    }
    return {};
}

bool samePositionState(const Position& a, const Position& b) {
    // Captured entries are compared too, so an unmake must restore them exactly. sideToMove takes
    // no part: a test that depends on the turn checks it directly.
    return a.board == b.board && a.computerColor == b.computerColor &&
           a.opponentColor == b.opponentColor && a.kingMoved == b.kingMoved &&
           a.queenRookMoved == b.queenRookMoved && a.kingRookMoved == b.kingRookMoved &&
           a.hasCastled == b.hasCastled && a.doublePushed == b.doublePushed &&
           a.pieceCount == b.pieceCount && a.pieceSquare == b.pieceSquare &&
           a.pieceCaptured == b.pieceCaptured && a.squareIndex == b.squareIndex &&
           a.firstWhiteIndex == b.firstWhiteIndex && a.firstBlackIndex == b.firstBlackIndex &&
           a.kingFile == b.kingFile && a.kingRow == b.kingRow &&
           a.nonPawnMaterial == b.nonPawnMaterial && a.pawnsOnFile == b.pawnsOnFile;
}

}  // namespace vantrell::testing
