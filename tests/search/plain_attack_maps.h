// The attack maps built the plain way, as the engine first built them: every
// piece steps along its directions and tests the board's edges as it goes. The
// oracle for the engine's table-driven build.
#pragma once

#include "board/position.h"
#include "search/attacks.h"

namespace vantrell::testing {

inline void plainMark(AttackMaps& maps, int f, int r, Color c, int kind) {
    ++maps.attackKinds[f][r][c][kind];
    ++maps.attackCount[f][r][c];
}

// Marks (file, row) + step for each step that stays on the board; slides keep
// going until they pass the first occupied square.
inline void plainWalk(const Board& board, AttackMaps& maps, int file, int row, Color c, int kind,
                      const int (&steps)[8][2], int first, int last, bool slides) {
    for (int d = first; d <= last; ++d) {
        int f = file + steps[d][0];
        int r = row + steps[d][1];
        while (onBoard(f, r)) {
            plainMark(maps, f, r, c, kind);
            if (!slides || board[f][r] != Empty) break;
            f += steps[d][0];
            r += steps[d][1];
        }
    }
}

inline void buildPlainAttackMaps(const Position& pos, AttackMaps& maps) {
    constexpr int lines[8][2] = {{1, 0}, {-1, 0}, {0, 1},  {0, -1},
                                 {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    constexpr int jumps[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                 {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    maps = AttackMaps{};
    for (int i = 1; i <= pos.pieceCount && i <= 32; ++i) {
        if (pos.pieceCaptured[i]) continue;
        const int f = squareFile(pos.pieceSquare[i]);
        const int r = squareRow(pos.pieceSquare[i]);
        const PieceCode code = pos.board[f][r];
        const Color c = pieceColor(code);
        const PieceKind kind = pieceKind(code);
        switch (kind) {
            case Pawn: {
                const int tr = c == White ? r - 1 : r + 1;
                if (tr < 1 || tr > 8) break;
                if (f < 8) plainMark(maps, f + 1, tr, c, Pawn);
                if (f > 1) plainMark(maps, f - 1, tr, c, Pawn);
                break;
            }
            case Rook:
                plainWalk(pos.board, maps, f, r, c, Rook, lines, 0, 3, true);
                break;
            case Bishop:
                plainWalk(pos.board, maps, f, r, c, Bishop, lines, 4, 7, true);
                break;
            case Queen:
                plainWalk(pos.board, maps, f, r, c, Queen, lines, 0, 7, true);
                break;
            case Knight:
                plainWalk(pos.board, maps, f, r, c, Knight, jumps, 0, 7, false);
                break;
            case King:
                plainWalk(pos.board, maps, f, r, c, King, lines, 0, 7, false);
                break;
            default:
                break;
        }
    }
}

}  // namespace vantrell::testing
