// The time the computer gives itself for a move in a server game.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "server/clocks.h"

namespace vantrell {

// The seconds the server clocks allow the side me for this move: a fortieth of
// its time plus half the increment, and a seventh of its lead; however far behind,
// never less than a sixtieth of its time and half the increment.
std::int32_t serverThinkSeconds(const ServerClocks& clocks, Color me);

}  // namespace vantrell
