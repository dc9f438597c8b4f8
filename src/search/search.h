// The alpha-beta search: full width, negamax, fail-hard, one ply more for a side
// in check, and the stop test on the clock or (while pondering) on the watch.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "search/search_tables.h"

namespace vantrell {

// The score of the node at ply t.make.ply, from the view of pos.sideToMove; on a
// cut-off beta, otherwise alpha (a leaf or a node without legal moves returns its
// own score). Meaningless once searchAborted is set.
std::int32_t search(Position& pos, SearchTables& t, std::int32_t alpha, std::int32_t beta,
                    std::int32_t depth);

// Whole seconds from the think start to now, read from the clock (0 without one).
std::int32_t secondsSinceThinkStart(SearchTables& t);

// The time of day in hundredths from the clock (0 without one).
std::int32_t timeStamp(SearchTables& t);

}  // namespace vantrell
