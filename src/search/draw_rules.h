// Chess's draws by repetition and by the fifty-move rule, for a search that keeps
// them (the engine for GUIs; the program's own modes do not). A position that
// stands for the second time, in the game before the think or along the searched
// line, is a draw, and so is a line that passes a hundred half-moves without a
// capture or a pawn move.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "board/attack_sets.h"
#include "board/position.h"
#include "search/movelist.h"

namespace vantrell {

// A position as the repetition rule sees it: every piece on its square, the side
// to move, the castling rights and the en-passant file (only when a pawn of the
// side to move stands beside the pawn that has just moved two squares).
struct DrawKey {
    std::array<Bitboard, 4> codeBits{};
    Bitboard pawns = 0;
    std::uint8_t pieceCount = 0;
    std::uint8_t state = 0;  // side to move, then the four castling rights
    std::uint8_t enPassantFile = 0;

    friend bool operator==(const DrawKey&, const DrawKey&) = default;
};

// The key of the position; pieces are its sets as buildPieceSets makes them.
DrawKey drawKey(const Position& pos, const PieceSets& pieces);

enum class DrawVerdict {
    None,
    Repetition,
    // The half-move clock has reached a hundred: a draw, unless the side to move
    // is mated.
    FiftyMoves,
};

class DrawRules {
  public:
    // The game up to the position thought on: its positions since the last
    // capture or pawn move, oldest first, the position thought on last, and its
    // half-move clock.
    void setGame(std::vector<DrawKey> positions, int halfmoveClock);

    // The node at ply (1 is the root) stands on the position key: whether chess's
    // rules draw it there. Asked at every node, in order along the line; the root
    // itself is never drawn.
    DrawVerdict verdict(int ply, const DrawKey& key);

  private:
    std::vector<DrawKey> game_;
    int gameClock_ = 0;
    std::array<DrawKey, maxPly + 2> line_{};
    std::array<int, maxPly + 2> clock_{};
};

}  // namespace vantrell
