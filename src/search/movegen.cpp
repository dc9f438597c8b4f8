#include "search/movegen.h"

#include <cstdint>

#include "board/geometry.h"
#include "search/attacks.h"
#include "search/makemove.h"
#include "search/movelist.h"

namespace vantrell {

namespace {

constexpr int knightSteps[8][2] = {{2, 1}, {2, -1}, {-2, 1}, {-2, -1},
                                   {1, 2}, {1, -2}, {-1, 2}, {-1, -2}};

// One generation: the side, the ply, and whether candidates must pass the legality test.
class Generator {
  public:
    Generator(Position& pos, MoveLists& lists, int ply, Color side, bool legalOnly,
              Square kingSquare)
        : pos_(pos),
          lists_(lists),
          board_(pos.board),
          ply_(ply),
          side_(side),
          legalOnly_(legalOnly),
          king_(kingSquare) {
        if (legalOnly && onBoard(kingSquare)) findEvasionSquares();
    }

    // Adds every candidate of the piece on (f, r), in the engine's order.
    void piece(int f, int r, bool mayCastle) {
        const PieceCode code = board_[f][r];
        if (pieceColor(code) != side_) return;
        switch (pieceKind(code)) {
            case Pawn:
                pawn(f, r);
                break;
            case Rook:
                rays(f, r, 0, firstDiagonalRay - 1);
                break;
            case Bishop:
                rays(f, r, firstDiagonalRay, 7);
                break;
            case Knight:
                knight(f, r);
                break;
            case Queen:
                rays(f, r, 0, firstDiagonalRay - 1);
                rays(f, r, firstDiagonalRay, 7);
                break;
            case King:
                king(f, r, mayCastle);
                break;
            default:
                break;
        }
    }

  private:
    bool isEnemy(PieceCode code) const {
        return side_ == White ? code >= BlackPawn : (code >= WhitePawn && code <= WhiteKing);
    }
    bool mayLand(PieceCode code) const { return code == Empty || isEnemy(code); }

    // In check, the squares where a piece other than the king can end the check:
    // the checker's own and, for a sliding checker, those between it and the king.
    // In double check there are none.
    void findEvasionSquares() {
        PackedSquare checker = 0;
        const int checkers =
            countAttackers(board_, king_.file, king_.row, otherColor(side_), checker);
        if (checkers != 1) return;
        const int cf = squareFile(checker);
        const int cr = squareRow(checker);
        evasionSquares_ = std::uint64_t{1} << checker;
        const PieceKind kind = pieceKind(board_[cf][cr]);
        if (kind != Rook && kind != Bishop && kind != Queen) return;
        const int kf = king_.file;
        const int kr = king_.row;
        const int sf = (kf > cf) - (kf < cf);
        const int sr = (kr > cr) - (kr < cr);
        for (int f = cf + sf, r = cr + sr; f != kf || r != kr; f += sf, r += sr) {
            evasionSquares_ |= std::uint64_t{1} << packSquare(f, r);
        }
    }

    // Whether a move of a piece other than the king surely stays in check: it
    // neither takes the one checker nor steps between it and the king. En passant
    // takes a piece that is not on its to-square and always gets the whole test.
    bool surelyStaysInCheck(Move m) const {
        const bool enPassant = pieceKind(board_[m.fromFile][m.fromRow]) == Pawn &&
                               m.fromFile != m.toFile && board_[m.toFile][m.toRow] == Empty;
        if (enPassant) return false;
        return ((evasionSquares_ >> packSquare(m.to())) & 1) == 0;
    }

    // Whether the candidate passes the tests of a generation in check. The king's
    // own move carries the king's square along (moveLeavesKingAttacked sees it).
    bool passes(Move m, bool kingMove) const {
        if (!legalOnly_) return true;
        if (!kingMove && surelyStaysInCheck(m)) return false;
        return !moveLeavesKingAttacked(pos_.board, king_, side_, m);
    }

    void add(Move m, bool kingMove) {
        if (passes(m, kingMove)) addMove(board_, lists_, ply_, m);
    }

    // The same for a piece that is no pawn, so never promotes: what addMove does
    // for it, the origin's mobility counted and the move appended unless the list
    // is full.
    void addPieceMove(Move m) {
        if (!passes(m, false)) return;
        if (countsMobility_) ++lists_.mobilityCount[m.fromFile][m.fromRow];
        std::uint8_t& count = lists_.moveCount[ply_];
        if (count >= maxMovesPerPly) return;
        ++count;
        lists_.moveList[ply_][count] = m;
    }

    void pawn(int f, int r) {
        // The row ahead; a pawn on its own promotion row (only from a loaded
        // position) has none and makes no move.
        const int forward = side_ == White ? -1 : 1;
        const int ahead = r + forward;
        if (ahead < 1 || ahead > 8) return;
        const int start = side_ == White ? 7 : 2;
        const int enPassantRow = side_ == White ? 4 : 5;
        const Color enemy = otherColor(side_);
        if (board_[f][ahead] == Empty) {
            add(makeMove(f, r, f, ahead), false);
            if (r == start && board_[f][ahead + forward] == Empty)
                add(makeMove(f, r, f, ahead + forward), false);
        }
        if (f < 8 && isEnemy(board_[f + 1][ahead])) add(makeMove(f, r, f + 1, ahead), false);
        if (f > 1 && isEnemy(board_[f - 1][ahead])) add(makeMove(f, r, f - 1, ahead), false);
        if (r == enPassantRow) {
            if (f < 8 && board_[f + 1][ahead] == Empty && pos_.doublePushed[enemy][f + 1])
                add(makeMove(f, r, f + 1, ahead), false);
            if (f > 1 && board_[f - 1][ahead] == Empty && pos_.doublePushed[enemy][f - 1])
                add(makeMove(f, r, f - 1, ahead), false);
        }
    }

    void knight(int f, int r) {
        for (const auto& step : knightSteps) {
            const int tf = f + step[0];
            const int tr = r + step[1];
            if (onBoard(tf, tr) && mayLand(board_[tf][tr])) addPieceMove(makeMove(f, r, tf, tr));
        }
    }

    // Along rays first..last of the square's precomputed rays, nearest first.
    void rays(int f, int r, int first, int last) {
        const RaySet& set = raysFrom[packSquare(f, r)];
        for (int d = first; d <= last; ++d) {
            const SquareList& ray = set[static_cast<std::size_t>(d)];
            for (int i = 0; i < ray.count; ++i) {
                const int tf = ray.squares[static_cast<std::size_t>(i)].file;
                const int tr = ray.squares[static_cast<std::size_t>(i)].row;
                const PieceCode code = board_[tf][tr];
                if (code != Empty) {
                    if (isEnemy(code)) addPieceMove(makeMove(f, r, tf, tr));
                    break;
                }
                addPieceMove(makeMove(f, r, tf, tr));
            }
        }
    }

    void king(int f, int r, bool mayCastle) {
        for (int df = -1; df <= 1; ++df) {
            for (int dr = -1; dr <= 1; ++dr) {
                if (df == 0 && dr == 0) continue;
                const int tf = f + df;
                const int tr = r + dr;
                if (onBoard(tf, tr) && mayLand(board_[tf][tr])) add(makeMove(f, r, tf, tr), true);
            }
        }
        if (!mayCastle) return;
        const Position& pos = pos_;
        const int h = side_ == White ? 8 : 1;
        if (pos.kingMoved[side_] || f != 5 || r != h) return;
        const PieceCode rook = makePiece(Rook, side_);
        const Color enemy = otherColor(side_);
        const auto attacked = [&](int file) { return squareAttacked(board_, file, h, enemy); };
        if (!pos.kingRookMoved[side_] && board_[8][h] == rook && board_[6][h] == Empty &&
            board_[7][h] == Empty && !attacked(6) && !attacked(7)) {
            add(makeMove(5, h, 7, h), true);
        }
        // Queen side: the knight's square must be free of attacks too.
        if (!pos.queenRookMoved[side_] && board_[1][h] == rook && board_[2][h] == Empty &&
            board_[3][h] == Empty && board_[4][h] == Empty && !attacked(2) && !attacked(3) &&
            !attacked(4)) {
            add(makeMove(5, h, 3, h), true);
        }
    }

    Position& pos_;
    MoveLists& lists_;
    const Board& board_;
    int ply_;
    Color side_;
    bool legalOnly_;
    Square king_;
    // Generations at plies 1 and 2 count each origin's moves.
    bool countsMobility_ = ply_ == 1 || ply_ == 2;
    std::uint64_t evasionSquares_ = 0;
};

}  // namespace

void generateMoves(Position& pos, MoveLists& lists, int ply, int iterationDepth) {
    generateMoves(pos, lists, ply, iterationDepth, kingAttacked(pos, pos.sideToMove));
}

void generateMoves(Position& pos, MoveLists& lists, int ply, int iterationDepth, bool sideInCheck) {
    const Color side = pos.sideToMove;
    // From this iteration depth on, the root's counts add to those its replies left.
    constexpr int rootMobilityKeptFromDepth = 3;
    if (ply == 2 || (ply == 1 && iterationDepth < rootMobilityKeptFromDepth)) {
        for (auto& file : lists.mobilityCount) file.fill(0);
    }
    lists.moveCount[ply] = 0;

    const int first = side == White ? pos.firstWhiteIndex : pos.firstBlackIndex;
    const int last = side == White ? pos.firstBlackIndex - 1 : pos.pieceCount;
    const PieceCode ownKing = makePiece(King, side);
    Square king;
    for (int i = first; i <= last; ++i) {
        if (pos.pieceCaptured[i]) continue;
        const PackedSquare sq = pos.pieceSquare[i];
        if (pos.board[squareFile(sq)][squareRow(sq)] == ownKing) {
            king = unpackSquare(sq);
            break;
        }
    }

    const bool inCheckNow = sideInCheck;
    Generator gen(pos, lists, ply, side, inCheckNow, king);
    for (int i = first; i <= last; ++i) {
        if (pos.pieceCaptured[i]) continue;
        const PackedSquare sq = pos.pieceSquare[i];
        gen.piece(squareFile(sq), squareRow(sq), !inCheckNow);
    }
}

}  // namespace vantrell
