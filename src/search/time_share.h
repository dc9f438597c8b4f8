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

}  // namespace vantrell
