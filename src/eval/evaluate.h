// The static evaluation of the live position.
#pragma once

#include <cstdint>

namespace vantrell {

struct Engine;

// The score in centipawns from the view of the side to move at the node whose
// ply minus one is plyArgument (even: computerColor's view, odd: the opponent's).
std::int32_t evaluate(Engine& e, std::int16_t plyArgument);

}  // namespace vantrell
