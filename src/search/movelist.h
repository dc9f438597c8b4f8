// Moves and the per-ply move lists the generator fills and the search reads.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "board/types.h"
#include "eval/mobility.h"

namespace vantrell {

constexpr int maxPly = 20;
constexpr int maxMovesPerPly = 100;

struct MoveLists {
    // moveList[ply][1..moveCount[ply]]; ply 0 is never generated.
    std::array<std::array<Move, maxMovesPerPly + 1>, maxPly + 1> moveList{};
    std::array<std::uint8_t, maxPly + 1> moveCount{};
    // Code of the last promotion piece made at each ply; 0 when none since generation.
    std::array<std::uint8_t, maxPly + 1> promotionChoice{};
    MobilityCounts mobilityCount{};
    // The last promotion move whose copies were made at each ply: a different
    // promotion at the same ply starts its own cycle at the queen.
    std::array<Move, maxPly + 1> lastPromotionMove{};
};

// Appends a generated move on board to the ply's list (four copies for a
// promotion) and counts its origin's mobility at plies 1 and 2. A full list
// refuses the move.
void addMove(const Board& board, MoveLists& lists, int ply, const Move& move);

// The moves of the ply's list, 1..moveCount[ply].
inline std::span<const Move> movesAt(const MoveLists& lists, int ply) {
    return std::span<const Move>(lists.moveList[ply]).subspan(1, lists.moveCount[ply]);
}

// The notation of a move about to be made from board, told apart from the other
// moves of the ply's list and promoting to the ply's promotion choice.
std::string notationAtPly(const Board& board, const MoveLists& lists, int ply, bool givesCheck,
                          const Move& move);

}  // namespace vantrell
