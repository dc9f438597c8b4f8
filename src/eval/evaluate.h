// The static evaluation of a position.
#pragma once

#include <array>
#include <cstdint>

#include "board/attack_sets.h"
#include "board/position.h"
#include "eval/mobility.h"

namespace vantrell {

// Where a score came from, for tools that show it. Piece terms are indexed by the
// piece-list index and counted from the piece's own side.
struct EvalBreakdown {
    std::array<std::int32_t, 33> hanging{};     // the hanging-piece penalties
    std::array<std::int32_t, 33> positional{};  // every other term of the piece
    std::int32_t whiteMaterial = 0;
    std::int32_t blackMaterial = 0;
    bool endgame = false;
    bool repetitionDraw = false;  // the repeating line was scored 0
};

// The score in centipawns from the view of pos.sideToMove, worked out from the
// piece list, what its pieces attack and the mobility counts of the last
// generations; 0 when repetitionDraw. The pieces of the side that has just moved
// may hang. Fills breakdown when it is not null.
std::int32_t evaluate(const Position& pos, const MobilityCounts& mobility, bool repetitionDraw,
                      EvalBreakdown* breakdown = nullptr);

// The same, with the position's piece and attack sets already built (a leaf of
// the search builds them first to see whether its side is in check).
std::int32_t evaluate(const Position& pos, const PieceSets& pieces, const AttackSets& attacks,
                      const MobilityCounts& mobility, bool repetitionDraw,
                      EvalBreakdown* breakdown = nullptr);

// The two parts the score is the sum of (but for the repetition rule). The first
// depends on the position alone (its board, side to move, castling flags, king
// squares and the root's non-pawn material), so it may be kept and used again
// for the same position; the second is the mobility of the bishops and rooks,
// which the last generations counted. Both from the side to move's view; each
// fills its share of the breakdown when there is one, the first one clearing it.
std::int32_t scoreWithoutMobility(const Position& pos, const PieceSets& pieces,
                                  const AttackSets& attacks, EvalBreakdown* breakdown = nullptr);
std::int32_t mobilityScore(const Position& pos, const PieceSets& pieces,
                           const MobilityCounts& mobility, EvalBreakdown* breakdown = nullptr);

}  // namespace vantrell
