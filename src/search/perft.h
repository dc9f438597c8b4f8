// Counting the leaves of the move tree the search walks: the check on move
// generation, make and unmake that serious engines run against published counts.
#pragma once

#include <array>
#include <cstdint>

#include "board/position.h"
#include "search/movelist.h"
#include "search/search_tables.h"

namespace vantrell {

// One root move and the leaves below it; promotion is the piece a promoting
// copy became (Empty for other moves).
struct RootMoveCount {
    Move move{};
    PieceCode promotion = Empty;
    std::uint64_t nodes = 0;
};

using RootMoveCounts = std::array<RootMoveCount, maxMovesPerPly>;

// The number of leaves depth plies below the live position (depth 0..maxPly),
// pos.sideToMove to move at ply 1. At every node the side to move's double-push
// flags are cleared, its moves generated, and each move made, skipped when it
// leaves the mover's king attacked, counted below and unmade, as the search does.
std::uint64_t perft(Position& pos, SearchTables& t, int depth);

// perft split by the legal root moves (depth 1..maxPly), in generation order;
// returns how many entries of out it filled.
int perftDivide(Position& pos, SearchTables& t, int depth, RootMoveCounts& out);

}  // namespace vantrell
