// Moves and the per-ply move lists the generator fills and the search reads.
#pragma once

#include <array>
#include <cstdint>

#include "board/types.h"

namespace vantrell {

constexpr int maxPly = 20;
constexpr int maxMovesPerPly = 100;

struct MoveLists {
    // moveList[ply][1..moveCount[ply]]; ply 0 is never generated.
    std::array<std::array<Move, maxMovesPerPly + 1>, maxPly + 1> moveList{};
    std::array<std::uint8_t, maxPly + 1> moveCount{};
    // Code of the last promotion piece made at each ply; 0 when none since generation.
    std::array<std::uint8_t, maxPly + 1> promotionChoice{};
    // Moves generated from each square [file][row] at plies 1 and 2.
    std::array<std::array<std::uint8_t, 9>, 9> mobilityCount{};
    // The last promotion move whose copies were made at each ply: a different
    // promotion at the same ply starts its own cycle at the queen.
    std::array<Move, maxPly + 1> lastPromotionMove{};
};

struct Engine;

// Appends a generated move to the ply's list (four copies for a promotion) and
// counts its origin's mobility at plies 1 and 2. A full list refuses the move.
void addMove(Engine& e, int ply, const Move& move);

}  // namespace vantrell
