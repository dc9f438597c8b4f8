// The alpha-beta search: full width, negamax, fail-hard, one ply more for a side
// in check, and the stop test on the clock or (while pondering) on the link.
#pragma once

#include <cstdint>

namespace vantrell {

struct Engine;

// The score of the node at ply e.make.ply, from the side to move's view; on a
// cut-off beta, otherwise alpha (a leaf or a node without legal moves returns its
// own score). Meaningless once searchAborted is set.
std::int32_t search(Engine& e, std::int32_t alpha, std::int32_t beta, std::int32_t depth);

// Whole seconds from the think start to now, read from the console's clock; a
// think that spans midnight still counts forward.
std::int32_t secondsSinceThinkStart(Engine& e);

}  // namespace vantrell
