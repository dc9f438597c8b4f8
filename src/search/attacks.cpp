#include "search/attacks.h"

#include "search/geometry.h"

namespace vantrell {

namespace {

constexpr int rookRays[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int bishopRays[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// Adds attacks of one colour and one recorded kind to the maps.
class Marker {
  public:
    Marker(AttackMaps& maps, const Board& board, Color c, int kind)
        : maps_(maps), board_(board), color_(c), kind_(kind) {}

    void mark(int f, int r) {
        ++maps_.attackKinds[f][r][color_][kind_];
        ++maps_.attackCount[f][r][color_];
    }

    void steps(PackedSquare from, const std::array<SquareList, 64>& targets) {
        const SquareList& list = targets[from];
        for (int i = 0; i < list.count; ++i) mark(list.squares[i].file, list.squares[i].row);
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

bool squareAttacked(const Board& board, int file, int row, Color by) {
    const PackedSquare sq = packSquare(file, row);
    const PieceCode rook = makePiece(Rook, by);
    const PieceCode bishop = makePiece(Bishop, by);
    const PieceCode queen = makePiece(Queen, by);
    const RaySet& rays = raysFrom[sq];
    for (int d = 0; d < 8; ++d) {
        const SquareList& ray = rays[static_cast<std::size_t>(d)];
        const PieceCode slider = d < firstDiagonalRay ? rook : bishop;
        for (int i = 0; i < ray.count; ++i) {
            const PieceCode code = board[ray.squares[i].file][ray.squares[i].row];
            if (code == Empty) continue;
            if (code == slider || code == queen) return true;
            break;
        }
    }
    const PieceCode knight = makePiece(Knight, by);
    const SquareList& jumps = knightTargets[sq];
    for (int i = 0; i < jumps.count; ++i) {
        if (board[jumps.squares[i].file][jumps.squares[i].row] == knight) return true;
    }
    const PieceCode king = makePiece(King, by);
    const SquareList& steps = kingTargets[sq];
    for (int i = 0; i < steps.count; ++i) {
        if (board[steps.squares[i].file][steps.squares[i].row] == king) return true;
    }
    // A White pawn takes towards row 1, so it attacks from the row below (row + 1).
    const int pawnRow = by == White ? row + 1 : row - 1;
    if (pawnRow >= 1 && pawnRow <= 8) {
        const PieceCode pawn = makePiece(Pawn, by);
        if (file > 1 && board[file - 1][pawnRow] == pawn) return true;
        if (file < 8 && board[file + 1][pawnRow] == pawn) return true;
    }
    return false;
}

bool kingAttacked(const Position& pos, Color color) {
    const int f = pos.kingFile[color];
    const int r = pos.kingRow[color];
    if (!onBoard(f, r)) return false;
    return squareAttacked(pos.board, f, r, otherColor(color));
}

bool inCheck(const Position& pos, AttackMaps& maps, Color color) {
    buildAttackMaps(pos, maps);
    return attackedOnMaps(pos, maps, color);
}

}  // namespace vantrell
