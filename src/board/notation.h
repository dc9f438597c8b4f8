// Short algebraic notation of a move (Nbd2, exd6, exd8=Q, o-o, Rxh7+).
#pragma once

#include <string>

#include "board/types.h"

namespace vantrell {

struct Engine;

// The notation of a move about to be made (at most 7 characters). ply picks the
// move list used to tell two pieces of one kind apart and the promotion choice.
std::string moveNotation(Engine& e, int ply, bool givesCheck, const Move& move);

}  // namespace vantrell
