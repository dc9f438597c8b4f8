// How much of its clock a side may spend on one move. The server mode and the
// engine program both allot their thinking time with it, in whatever unit their
// clocks count (seconds on the server, milliseconds in a GUI).
#pragma once

#include <cstdint>

namespace vantrell {

// The moves a share is counted for when the clock gives no number of its own.
constexpr std::int64_t shareMoves = 40;

// A fortieth of the time left (or its share of the moves still to make before the
// next time control) plus half the increment, and a seventh of the lead over the
// opponent's clock (a side behind on time gets less). Negative when the side is
// far behind; the caller bounds it.
constexpr std::int64_t clockShare(std::int64_t mine, std::int64_t theirs, std::int64_t increment,
                                  std::int64_t moves = shareMoves) {
    if (moves < 1) moves = 1;
    return (increment / 2 * moves + mine) / moves + (mine - theirs) / 7;
}

// However far behind on the clock, a side thinks at least this share of the
// time it has left (a second when it has a minute), and half its increment: a
// move made at once is a poor move, and so little still keeps the clock safe.
constexpr std::int64_t floorShare = 60;

constexpr std::int64_t clockFloor(std::int64_t mine, std::int64_t increment) {
    return (mine > 0 ? mine / floorShare : 0) + (increment > 0 ? increment / 2 : 0);
}

// The share of the clock for this move, never below the floor.
constexpr std::int64_t flooredClockShare(std::int64_t mine, std::int64_t theirs,
                                         std::int64_t increment, std::int64_t moves = shareMoves) {
    const std::int64_t share = clockShare(mine, theirs, increment, moves);
    const std::int64_t floor = clockFloor(mine, increment);
    return share > floor ? share : floor;
}

}  // namespace vantrell
