/*
 * Answers which squares a colour attacks, in two ways. buildAttackMaps() goes through the piece
 * list and marks what each piece reaches, which suits many questions about one position;
 * squareAttacked() and countAttackers() start from a single square and look outwards for
 * attackers, needing no maps. The king tests build on these, and kingAttackedAfterMove() shortens
 * the work by walking only the line that a move can have opened. All of them rely on the
 * precomputed ray and target lists, with files and rows numbered 1 to 8.
 */
#include "search/attacks.h"

#include <cassert>

#include "board/geometry.h"

namespace vantrell {

namespace {

// One colour's piece of one recorded kind adds its attacks. The squares are read
// from the precomputed lists and each square's occupant before the counts are
// written, so the compiler need not load anything twice.
class Marker {
  public:
    Marker(AttackMaps& maps, Color c, int kind) : maps_(maps), color_(c), kind_(kind) {}

    void mark(int f, int r) const {
        // Both counters rise together, so attackCount is the sum of attackKinds over the kinds for
        // that square and colour.
        ++maps_.attackKinds[f][r][color_][kind_];
        ++maps_.attackCount[f][r][color_];
    }

    void list(const SquareList& squares) const {
        const int n = squares.count;
        // Occupants are not looked at, so squares holding a piece of the same colour are marked
        // too, as defended.
        for (int i = 0; i < n; ++i) mark(squares.squares[i].file, squares.squares[i].row);
    }

    // Every square of rays first..last up to and including the first occupied one.
    void rays(const Board& board, const RaySet& set, int first, int last) const {
        for (int d = first; d <= last; ++d) {
            const SquareList& ray = set[static_cast<std::size_t>(d)];
            const int n = ray.count;
            for (int i = 0; i < n; ++i) {
                const int f = ray.squares[i].file;
                const int r = ray.squares[i].row;
                const bool occupied = board[f][r] != Empty;
                mark(f, r);
                // The blocker is marked whatever its colour, and nothing behind it is: with the
                // third square of a ray occupied, three squares are marked.
                if (occupied) break;
            }
        }
    }

  private:
    AttackMaps& maps_;
    const Color color_;
    const int kind_;
};

}  // namespace

void buildAttackMaps(const Position& pos, AttackMaps& maps) {
    // Marks only add to the counters, so they must start from zero.
    maps = AttackMaps{};
    const Board& board = pos.board;
    // Entries are numbered from 1, and no more than 32 are looked at whatever pieceCount says.
    const int count = pos.pieceCount <= 32 ? pos.pieceCount : 32;
    for (int i = 1; i <= count; ++i) {
        if (pos.pieceCaptured[i]) continue;
        const PackedSquare sq = pos.pieceSquare[i];
        const int file = squareFile(sq);
        const int row = squareRow(sq);
        // Kind and colour come from the board, not from the list; an entry whose square is empty
        // is passed over.
        const PieceCode code = board[file][row];
        if (code == Empty) continue;
        const PieceKind kind = pieceKind(code);
        const Color color = pieceColor(code);
        const Marker marker(maps, color, kind);
        switch (kind) {
            case Pawn: {
                // White pawns take towards row 1; a pawn on its last row attacks nothing.
                const int tr = color == White ? row - 1 : row + 1;
                if (tr < 1 || tr > 8) break;
                // Marked whether or not there is anything to take: a White pawn on file 5, row 7
                // marks files 6 and 4 of row 6. On file 1 or 8 only one square is left.
                if (file < 8) marker.mark(file + 1, tr);
                if (file > 1) marker.mark(file - 1, tr);
                break;
            }
            case Rook:
                // Rays below firstDiagonalRay are the straight ones and the rest, up to 7, the
                // diagonals; the queen uses both.
                marker.rays(board, raysFrom[sq], 0, firstDiagonalRay - 1);
                break;
            case Bishop:
                marker.rays(board, raysFrom[sq], firstDiagonalRay, 7);
                break;
            case Queen:
                marker.rays(board, raysFrom[sq], 0, 7);
                break;
            case Knight:
                marker.list(knightTargets[sq]);
                break;
            case King:
                marker.list(kingTargets[sq]);
                break;
            default:
                break;
        }
    }
}

bool attackedOnMaps(const Position& pos, const AttackMaps& maps, Color color) {
    const int f = pos.kingFile[color];
    const int r = pos.kingRow[color];
    // A king whose recorded square is off the board counts as not attacked, and the check keeps
    // the map index in range.
    if (!onBoard(f, r)) return false;
    return maps.attackCount[f][r][otherColor(color)] > 0;
}

bool squareAttacked(const Board& board, int file, int row, Color by) {
    const PackedSquare sq = packSquare(file, row);
    const PieceCode rook = makePiece(Rook, by);
    const PieceCode bishop = makePiece(Bishop, by);
    const PieceCode queen = makePiece(Queen, by);
    // Works backwards: a rook attacks this square exactly when a rook standing here would reach
    // it, and likewise for the other sliders, knights and kings. Pawns are the exception, as their
    // direction depends on colour.
    const RaySet& rays = raysFrom[sq];
    for (int d = 0; d < 8; ++d) {
        const SquareList& ray = rays[static_cast<std::size_t>(d)];
        const PieceCode slider = d < firstDiagonalRay ? rook : bishop;
        for (int i = 0; i < ray.count; ++i) {
            const PieceCode code = board[ray.squares[i].file][ray.squares[i].row];
            if (code == Empty) continue;
            if (code == slider || code == queen) return true;
            // Any other piece, of either colour, blocks the ray. An adjacent king or pawn is found
            // by its own test below.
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
    // For a square on row 8 attacked by White, pawnRow would be 9, off the board, so no pawn can
    // attack it.
    if (pawnRow >= 1 && pawnRow <= 8) {
        const PieceCode pawn = makePiece(Pawn, by);
        if (file > 1 && board[file - 1][pawnRow] == pawn) return true;
        if (file < 8 && board[file + 1][pawnRow] == pawn) return true;
    }
    return false;
}

int countAttackers(const Board& board, int file, int row, Color by, PackedSquare& first) {
    int count = 0;
    const auto found = [&](int f, int r) {
        // first is written only for the first attacker found, and is left untouched when there is
        // none. The search order is sliders, knights, king, pawns, so it need not be the least
        // valuable attacker.
        if (count++ == 0) first = packSquare(f, r);
    };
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
            if (code == slider || code == queen) found(ray.squares[i].file, ray.squares[i].row);
            // Only the nearest piece on each ray is considered: of two rooks in line behind each
            // other, one is counted.
            break;
        }
    }
    for (const auto& [targets, piece] : {std::pair{&knightTargets, makePiece(Knight, by)},
                                         std::pair{&kingTargets, makePiece(King, by)}}) {
        const SquareList& list = (*targets)[sq];
        for (int i = 0; i < list.count; ++i) {
            if (board[list.squares[i].file][list.squares[i].row] == piece) {
                found(list.squares[i].file, list.squares[i].row);
            }
        }
    }
    // Rows are reversed as in squareAttacked(): a White attacker stands on row + 1, a Black one on
    // row - 1.
    const int pawnRow = by == White ? row + 1 : row - 1;
    if (pawnRow >= 1 && pawnRow <= 8) {
        const PieceCode pawn = makePiece(Pawn, by);
        if (file > 1 && board[file - 1][pawnRow] == pawn) found(file - 1, pawnRow);
        if (file < 8 && board[file + 1][pawnRow] == pawn) found(file + 1, pawnRow);
    }
    return count;
}

bool kingAttacked(const Position& pos, Color color) {
    const int f = pos.kingFile[color];
    const int r = pos.kingRow[color];
    if (!onBoard(f, r)) return false;
    return squareAttacked(pos.board, f, r, otherColor(color));
}

bool kingAttackedAfterMove(const Position& pos, Color color, const Move& move, bool wasAttacked) {
    // Expects pos with the move already made, so the to-square holds the moved piece; wasAttacked
    // describes the king before the move.
    const int kf = pos.kingFile[color];
    const int kr = pos.kingRow[color];
    if (!onBoard(kf, kr)) return false;
    const Board& board = pos.board;
    // These cases need the full test: an earlier attack may persist, a moved king has new
    // surroundings, and a pawn that changed file may have taken en passant, which empties a second
    // square besides its own.
    const bool kingMoved = kf == move.toFile && kr == move.toRow;
    const bool pawnTook =
        pieceKind(board[move.toFile][move.toRow]) == Pawn && move.fromFile != move.toFile;
    if (wasAttacked || kingMoved || pawnTook) {
        return squareAttacked(board, kf, kr, otherColor(color));
    }
    // Otherwise a new attack can come only through the square just left. With the king on file 5,
    // row 8 and a piece gone from file 4, row 6, the differences are -1 and -2: no shared line, so
    // no attack.
    const int df = move.fromFile - kf;
    const int dr = move.fromRow - kr;
    const bool straight = df == 0 || dr == 0;
    if (!straight && df != dr && df != -dr) return false;
    if (df == 0 && dr == 0) {
        // A piece left the king's recorded square while the king is not on its
        // to-square: the record is stale, as only a king taken in a search from an
        // impossible position leaves it. There is no line to walk; the square is
        // tested whole.
        assert(!"a move left the recorded square of a king that did not move");
        return squareAttacked(board, kf, kr, otherColor(color));
    }
    // Reduces the differences to one step away from the king: -3 and 3 become -1 and 1.
    const int sf = (df > 0) - (df < 0);
    const int sr = (dr > 0) - (dr < 0);
    const Color enemy = otherColor(color);
    const PieceCode slider = makePiece(straight ? Rook : Bishop, enemy);
    const PieceCode queen = makePiece(Queen, enemy);
    // The walk starts beside the king, so a piece still standing between it and the vacated square
    // blocks, as does the moved piece if it stayed on the line. The first piece met decides.
    for (int f = kf + sf, r = kr + sr; onBoard(f, r); f += sf, r += sr) {
        const PieceCode code = board[f][r];
        if (code != Empty) return code == slider || code == queen;
    }
    return false;
}

bool inCheck(const Position& pos, AttackMaps& maps, Color color) {
    // The maps stay filled for this position, so the caller can go on using them; kingAttacked()
    // answers the same question without them.
    buildAttackMaps(pos, maps);
    return attackedOnMaps(pos, maps, color);
}

}  // namespace vantrell
