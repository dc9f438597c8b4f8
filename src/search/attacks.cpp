#include "search/attacks.h"

namespace vantrell {

namespace {

constexpr int knightSteps[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                   {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
constexpr int kingSteps[8][2] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                 {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
constexpr int rookRays[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int bishopRays[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// The on-board squares a knight or king reaches from each square, worked out once.
struct StepTargets {
    std::array<std::array<PackedSquare, 8>, 64> square{};
    std::array<std::uint8_t, 64> count{};
};

constexpr StepTargets stepTargets(const int (&steps)[8][2]) {
    StepTargets t;
    for (int sq = 0; sq < 64; ++sq) {
        const int f = squareFile(static_cast<PackedSquare>(sq));
        const int r = squareRow(static_cast<PackedSquare>(sq));
        for (const auto& s : steps) {
            if (onBoard(f + s[0], r + s[1]))
                t.square[sq][t.count[sq]++] = packSquare(f + s[0], r + s[1]);
        }
    }
    return t;
}

constexpr StepTargets knightTargets = stepTargets(knightSteps);
constexpr StepTargets kingTargets = stepTargets(kingSteps);

// Adds attacks of one colour and one recorded kind to the maps.
class Marker {
  public:
    Marker(AttackMaps& maps, const Board& board, Color c, int kind)
        : maps_(maps), board_(board), color_(c), kind_(kind) {}

    void mark(int f, int r) {
        ++maps_.attackKinds[f][r][color_][kind_];
        ++maps_.attackCount[f][r][color_];
    }

    void steps(PackedSquare from, const StepTargets& targets) {
        for (int i = 0; i < targets.count[from]; ++i) {
            const PackedSquare to = targets.square[from][i];
            mark(squareFile(to), squareRow(to));
        }
    }

    // Every square along each ray up to and including the first occupied one.
    void rays(int file, int row, const int (&directions)[4][2]) {
        for (const auto& d : directions) {
            int f = file + d[0];
            int r = row + d[1];
            while (onBoard(f, r)) {
                mark(f, r);
                if (board_[f][r] != Empty) break;
                f += d[0];
                r += d[1];
            }
        }
    }

  private:
    AttackMaps& maps_;
    const Board& board_;
    Color color_;
    int kind_;
};

}  // namespace

void addPieceAttacks(const Board& board, AttackMaps& maps, int file, int row, bool asQueen) {
    const PieceCode code = board[file][row];
    if (code == Empty) return;
    const PieceKind kind = pieceKind(code);
    Marker marker(maps, board, pieceColor(code), asQueen ? Queen : kind);
    switch (kind) {
        case Pawn: {
            const int tr = pieceColor(code) == White ? row - 1 : row + 1;
            if (tr < 1 || tr > 8) break;
            if (file < 8) marker.mark(file + 1, tr);
            if (file > 1) marker.mark(file - 1, tr);
            break;
        }
        case Rook:
            marker.rays(file, row, rookRays);
            break;
        case Bishop:
            marker.rays(file, row, bishopRays);
            break;
        case Knight:
            marker.steps(packSquare(file, row), knightTargets);
            break;
        case Queen:  // a queen reaches what a rook and a bishop on its square reach
            marker.rays(file, row, rookRays);
            marker.rays(file, row, bishopRays);
            break;
        case King:
            marker.steps(packSquare(file, row), kingTargets);
            break;
        default:
            break;
    }
}

void buildAttackMaps(const Position& pos, AttackMaps& maps) {
    maps = AttackMaps{};
    for (int i = 1; i <= pos.pieceCount && i <= 32; ++i) {
        if (pos.pieceCaptured[i]) continue;
        addPieceAttacks(pos.board, maps, squareFile(pos.pieceSquare[i]),
                        squareRow(pos.pieceSquare[i]), false);
    }
}

bool attackedOnMaps(const Position& pos, const AttackMaps& maps, Color color) {
    const int f = pos.kingFile[color];
    const int r = pos.kingRow[color];
    if (!onBoard(f, r)) return false;
    return maps.attackCount[f][r][otherColor(color)] > 0;
}

bool inCheck(const Position& pos, AttackMaps& maps, Color color) {
    buildAttackMaps(pos, maps);
    return attackedOnMaps(pos, maps, color);
}

}  // namespace vantrell
