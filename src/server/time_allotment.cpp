#include "server/time_allotment.h"

#include <algorithm>

namespace vantrell {

std::int32_t serverThinkSeconds(const ServerClocks& c, Color me) {
    const bool white = me == White;
    const std::int32_t mine = white ? c.whiteClock : c.blackClock;
    const std::int32_t theirs = white ? c.blackClock : c.whiteClock;
    const std::int32_t seconds = (c.incrementSeconds / 2 * 40 + mine) / 40 + (mine - theirs) / 7;
    return std::clamp<std::int32_t>(seconds, 0, 32767);
}

}  // namespace vantrell
