// Putting a freshly generated move list in the order the search tries it.
#pragma once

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

}  // namespace vantrell
