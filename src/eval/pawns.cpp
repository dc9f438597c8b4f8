#include "eval/pawns.h"

#include <cstdlib>

#include "board/position.h"

namespace vantrell {

// Returns whether the way from (file, row) to the promotion row is free of enemy
// pieces and enemy attacks, with the enemy king too far off by files.
bool pawnPathIsFree(const Position& pos, const AttackMaps& maps, Color own, int file, int row) {
    const Color enemy = otherColor(own);
    const int step = own == White ? -1 : 1;
    const int lastRow = own == White ? 1 : 8;
    const int rowsToGo = own == White ? row - 1 : 8 - row;

    // The enemy king test reads only files and is the same on every square.
    if (std::abs(pos.kingFile[enemy] - file) <= rowsToGo) return false;

    const auto& kinds = maps.attackKinds;
    for (int r = row;; r += step) {
        if (pieceColor(pos.board[file][r]) == enemy) return false;
        const auto& enemyKinds = kinds[file][r][enemy];
        for (int kind = 1; kind <= 6; ++kind) {
            if (enemyKinds[kind] != 0) return false;
        }
        if (r == lastRow) break;
    }
    return true;
}

// Returns whether no enemy pawn stands on a neighbouring file within the rows
// looked at: Black pawns on rows 2 to row + 1 for a White knight, White pawns on
// rows row + 1 to 7 for a Black knight. At the edge both neighbours are one file.
bool knightPostIsSafe(const Board& board, Color own, int file, int row) {
    const int leftFile = file == 1 ? 2 : file - 1;
    const int rightFile = file == 8 ? 7 : file + 1;
    const PieceCode enemyPawn = own == White ? BlackPawn : WhitePawn;
    const int firstRow = own == White ? 2 : row + 1;
    const int lastRow = own == White ? (row + 1 > 8 ? 8 : row + 1) : 7;
    for (int r = firstRow; r <= lastRow; ++r) {
        if (board[leftFile][r] == enemyPawn || board[rightFile][r] == enemyPawn) return false;
    }
    return true;
}

}  // namespace vantrell
