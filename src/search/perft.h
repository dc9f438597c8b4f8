// Counting the leaves of the move tree the search walks: the check on move
// generation, make and unmake that serious engines run against published counts.
#pragma once

#include <array>
#include <cstdint>

#include "board/types.h"
#include "search/movelist.h"

namespace vantrell {

struct Engine;

// One root move and the leaves below it; promotion is the piece a promoting
// copy became (Empty for other moves).
struct RootMoveCount {
    Move move{};
    PieceCode promotion = Empty;
    std::uint64_t nodes = 0;
};

using RootMoveCounts = std::array<RootMoveCount, maxMovesPerPly>;

// The number of leaves depth plies below the live position (depth 0..maxPly),
// computerColor to move at ply 1. At every node the side to move's double-push
// flags are cleared, its moves generated, and each move made, skipped when it
// leaves the mover's king attacked, counted below and unmade, as the search does.
std::uint64_t perft(Engine& e, int depth);

// perft split by the legal root moves (depth 1..maxPly), in generation order;
// returns how many entries of out it filled.
int perftDivide(Engine& e, int depth, RootMoveCounts& out);

}  // namespace vantrell
