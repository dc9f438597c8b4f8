/*
 * Turns the two server clocks into the seconds for one move: they are ordered as mine and theirs,
 * and the share is held within 0..32767.
 */
#include "server/time_allotment.h"

#include <algorithm>

#include "search/time_share.h"

namespace vantrell {

std::int32_t serverThinkSeconds(const ServerClocks& c, Color me) {
    const bool white = me == White;
    const std::int32_t mine = white ? c.whiteClock : c.blackClock;
    const std::int32_t theirs = white ? c.blackClock : c.whiteClock;
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(flooredClockShare(mine, theirs, c.incrementSeconds), 0, 32767));
}

}  // namespace vantrell
