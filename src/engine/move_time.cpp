/*
 * Works out the milliseconds a move may take, from the clocks or a fixed time, never giving a
 * negative budget.
 */
#include "engine/move_time.h"

#include <algorithm>

#include "search/time_share.h"

namespace vantrell {

std::int64_t clockBudget(const GameClocks& clocks, std::int64_t overheadMilliseconds) {
    const std::int64_t overhead =
        std::clamp<std::int64_t>(overheadMilliseconds, 0, longestMoveOverhead);
    const std::int64_t mine = std::max<std::int64_t>(clocks.mine, 0);
    const std::int64_t theirs = std::max<std::int64_t>(clocks.theirs, 0);
    const std::int64_t increment = std::max<std::int64_t>(clocks.increment, 0);
    const std::int64_t moves =
        clocks.movesToGo > 0 ? std::min<std::int64_t>(clocks.movesToGo, shareMoves) : shareMoves;
    // With 60000 ms left and 30 ms overhead, 60000 - 30 - 3000 = 56970 is usable, so the share is
    // capped at 18990.
    const std::int64_t usable = mine - overhead - mine / reserveFraction;
    if (usable <= 0) return 0;
    const std::int64_t share = flooredClockShare(mine, theirs, increment, moves);
    return std::clamp<std::int64_t>(share, 0, usable / mostOfUsable);
}

std::int64_t fixedBudget(std::int64_t milliseconds, std::int64_t overheadMilliseconds) {
    if (milliseconds <= 0) return 0;
    const std::int64_t overhead =
        std::clamp<std::int64_t>(overheadMilliseconds, 0, longestMoveOverhead);
    // The tenth protects short times: with 30 ms overhead, 1000 becomes 970, but 100 becomes 90,
    // not 70.
    return milliseconds - std::min<std::int64_t>(overhead, milliseconds / 10);
}

}  // namespace vantrell
