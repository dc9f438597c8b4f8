#include "search/draw_rules.h"

#include <algorithm>

namespace vantrell {

namespace {

// The row a side's king and rooks start on (row 1 is the eighth rank).
constexpr int homeRow(Color c) {
    return c == White ? 8 : 1;
}

// The castling rights the flags and the board still give: king side, queen side.
std::uint8_t castlingBits(const Position& pos, Color c, int shift) {
    const int row = homeRow(c);
    if (pos.kingMoved[c] || pos.board[5][row] != makePiece(King, c)) return 0;
    const PieceCode rook = makePiece(Rook, c);
    std::uint8_t bits = 0;
    if (!pos.kingRookMoved[c] && pos.board[8][row] == rook) bits |= 1;
    if (!pos.queenRookMoved[c] && pos.board[1][row] == rook) bits |= 2;
    return static_cast<std::uint8_t>(bits << shift);
}

// The file of the pawn the side not to move has just pushed two squares, when a
// pawn of the side to move stands beside it; 0 otherwise.
std::uint8_t enPassantFile(const Position& pos) {
    const Color me = pos.sideToMove;
    const Color pusher = otherColor(me);
    const int row = pusher == White ? 5 : 4;
    const PieceCode myPawn = makePiece(Pawn, me);
    for (int f = 1; f <= 8; ++f) {
        if (!pos.doublePushed[pusher][f]) continue;
        const bool beside = (f > 1 && pos.board[f - 1][row] == myPawn) ||
                            (f < 8 && pos.board[f + 1][row] == myPawn);
        return beside ? static_cast<std::uint8_t>(f) : 0;
    }
    return 0;
}

}  // namespace

DrawKey drawKey(const Position& pos, const PieceSets& pieces) {
    DrawKey key;
    key.codeBits = boardCodeBits(pieces);
    key.pawns = pieces.byKind[White][Pawn] | pieces.byKind[Black][Pawn];
    key.pieceCount = static_cast<std::uint8_t>(squareCount(pieces.occupied));
    key.state =
        static_cast<std::uint8_t>((pos.sideToMove == White ? 1 : 0) | castlingBits(pos, White, 1) |
                                  castlingBits(pos, Black, 3));
    key.enPassantFile = enPassantFile(pos);
    return key;
}

void DrawRules::setGame(std::vector<DrawKey> positions, int halfmoveClock) {
    game_ = std::move(positions);
    gameClock_ = std::max(0, halfmoveClock);
}

DrawVerdict DrawRules::verdict(int ply, const DrawKey& key) {
    if (ply < 1 || ply > maxPly + 1) return DrawVerdict::None;
    line_[ply] = key;
    if (ply == 1) {
        clock_[1] = gameClock_;
        return DrawVerdict::None;
    }
    // A capture or a pawn move starts the count again; nothing before it can
    // stand again.
    const DrawKey& before = line_[ply - 1];
    const bool reset = key.pawns != before.pawns || key.pieceCount != before.pieceCount;
    clock_[ply] = reset ? 0 : clock_[ply - 1] + 1;
    const int reach = clock_[ply];
    for (int q = ply - 2; q >= 1 && ply - q <= reach; q -= 2) {
        if (line_[q] == key) return DrawVerdict::Repetition;
    }
    // The game's positions before the root (the root itself is line_[1]).
    const int n = static_cast<int>(game_.size());
    for (int i = n - 2; i >= 0; --i) {
        const int distance = (ply - 1) + (n - 1 - i);
        if (distance > reach) break;
        if (game_[static_cast<std::size_t>(i)] == key) return DrawVerdict::Repetition;
    }
    return reach >= 100 ? DrawVerdict::FiftyMoves : DrawVerdict::None;
}

}  // namespace vantrell
