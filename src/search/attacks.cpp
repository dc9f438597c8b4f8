#include "search/attacks.h"


#include "search/engine.h"

namespace vantrell {

namespace {

constexpr int knightSteps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2},
                                   {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
constexpr int kingSteps[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1},
                                 {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
constexpr int rookRays[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int bishopRays[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

constexpr bool onBoard(int f, int r) { return f >= 1 && f <= 8 && r >= 1 && r <= 8; }

}  // namespace

void addPieceAttacks(Engine& e, int file, int row, bool asQueen) {
    const PieceCode code = e.pos.board[file][row];
    if (code == Empty) return;
    const Color c = pieceColor(code);
    const int kind = pieceKind(code);
    const int recorded = asQueen ? 5 : kind;
    AttackMaps& maps = e.attacks;
    auto mark = [&](int tf, int tr) {
        ++maps.attackKinds[tf][tr][c][recorded];
        ++maps.attackCount[tf][tr][c];
    };
    auto walk = [&](const int (*rays)[2]) {
        for (int d = 0; d < 4; ++d) {
            int tf = file + rays[d][0];
            int tr = row + rays[d][1];
            while (onBoard(tf, tr)) {
                mark(tf, tr);
                if (e.pos.board[tf][tr] != Empty) break;
                tf += rays[d][0];
                tr += rays[d][1];
            }
        }
    };
    switch (kind) {
        case 1: {
            const int tr = c == White ? row - 1 : row + 1;
            if (onBoard(file + 1, tr)) mark(file + 1, tr);
            if (onBoard(file - 1, tr)) mark(file - 1, tr);
            break;
        }
        case 2:
            walk(rookRays);
            break;
        case 3:
            walk(bishopRays);
            break;
        case 4:
        case 6: {
            const int (*steps)[2] = kind == 4 ? knightSteps : kingSteps;
            for (int d = 0; d < 8; ++d) {
                const int tf = file + steps[d][0];
                const int tr = row + steps[d][1];
                if (onBoard(tf, tr)) mark(tf, tr);
            }
            break;
        }
        default:
            break;  // a queen is only ever walked through its bishop and rook codes
    }
}

void buildAttackMaps(Engine& e) {
    e.attacks = AttackMaps{};
    Position& pos = e.pos;
    for (int i = 1; i <= pos.pieceCount && i <= 32; ++i) {
        if (pos.pieceCaptured[i]) continue;
        const int f = squareFile(pos.pieceSquare[i]);
        const int r = squareRow(pos.pieceSquare[i]);
        const PieceCode code = pos.board[f][r];
        if (pieceKind(code) == 5) {
            pos.board[f][r] = static_cast<PieceCode>(code - 2);
            addPieceAttacks(e, f, r, true);
            pos.board[f][r] = static_cast<PieceCode>(code - 3);
            addPieceAttacks(e, f, r, true);
            pos.board[f][r] = code;
        } else {
            addPieceAttacks(e, f, r, false);
        }
    }
}

bool inCheck(Engine& e, Color color) {
    buildAttackMaps(e);
    const int f = e.pos.kingFile[color];
    const int r = e.pos.kingRow[color];
    if (f < 1 || f > 8 || r < 1 || r > 8) return false;
    return e.attacks.attackCount[f][r][otherColor(color)] > 0;
}

}  // namespace vantrell
