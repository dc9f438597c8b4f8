// Putting a freshly generated move list in the order the search tries it.
#pragma once

namespace vantrell {

struct Engine;

// Scores every entry of moveList[listPly] (captures, history, killer, previous best
// line) and sorts the list best first; equal scores keep their generation order.
// lookupPly picks the killer and the position in the previous best line.
void orderMoves(Engine& e, int listPly, int lookupPly);

}  // namespace vantrell
