// The principal-variation table: the best line below every node, with the
// notation of each move beside it.
#pragma once

#include <string_view>

#include "search/search_state.h"

namespace vantrell {

// Makes the node at ply p's row: its move and text, then the child's row after it.
void updatePv(PvTable& pv, int p, const Move& move, std::string_view text);

// The moves of the root line that are valid: pvText[i][1] for i = 1 .. pvLength[1] - 1.
int rootLineLength(const PvTable& pv);

}  // namespace vantrell
