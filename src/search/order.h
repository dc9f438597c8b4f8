// Putting a freshly generated move list in the order the search tries it.
#pragma once

#include <array>
#include <cstdint>

#include "board/position.h"
#include "search/makemove.h"
#include "search/movelist.h"
#include "search/search_state.h"

namespace vantrell {

// Scores every entry of moveList[listPly] (captures, history, killer, previous best
// line) and sorts the list best first; equal scores keep their generation order.
// lookupPly picks the killer and the position in the previous best line.
void orderMoves(const Position& pos, MoveLists& lists, const OrderingTables& tables,
                const MakeState& make, int listPly, int lookupPly);

// The same order, reached a step at a time, for a node that may stop after its
// first moves: scoreMoves works out every entry's score; bringBestForward(i)
// puts the best of entries i..n at place i (the first of equals) and keeps the
// others in their order; sortScoredMoves(first) sorts entries first..n at once.
// Entries before i (or first) must already be in their places.
using MoveScores = std::array<std::int32_t, maxMovesPerPly + 1>;
void scoreMoves(const Position& pos, const MoveLists& lists, const OrderingTables& tables,
                const MakeState& make, int listPly, int lookupPly, MoveScores& score);
void bringBestForward(MoveLists& lists, int listPly, MoveScores& score, int i);
void sortScoredMoves(MoveLists& lists, int listPly, MoveScores& score, int first);

}  // namespace vantrell
