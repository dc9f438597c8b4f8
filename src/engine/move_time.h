// The time the engine gives itself for a move in a GUI's game.
#pragma once

#include <cstdint>

namespace vantrell {

// The clocks as the GUI gives them before a move, in milliseconds.
struct GameClocks {
    std::int64_t mine = 0;
    std::int64_t theirs = 0;
    std::int64_t increment = 0;
    // Moves still to make before the next time control; 0 when none is coming.
    int movesToGo = 0;
};

// The longest time a GUI's number is taken for (some thirty years): larger ones
// are cut to it, so that no sum of them can overflow.
constexpr std::int64_t longestMilliseconds = 1'000'000'000'000;

// A number of milliseconds from the GUI, cut to +-longestMilliseconds.
constexpr std::int64_t boundedMilliseconds(std::int64_t ms) {
    return ms > longestMilliseconds ? longestMilliseconds
                                    : (ms < -longestMilliseconds ? -longestMilliseconds : ms);
}

// Always kept back on the clock: the time the GUI and the pipes take to pass a
// move on (the move overhead, UCI's "Move Overhead"), and a twentieth of the time
// left.
constexpr std::int64_t defaultMoveOverhead = 30;
constexpr std::int64_t longestMoveOverhead = 5000;
constexpr std::int64_t reserveFraction = 20;
// A move never takes more than this share of the time left after the reserve.
constexpr std::int64_t mostOfUsable = 3;

// The milliseconds to think on this move: the server mode's share of the clock
// (a fortieth of the time left, or the share of the moves to go, plus half the
// increment and a seventh of the lead; however far behind, never less than a
// sixtieth of the time left and half the increment), never more than a third of
// what is left after the reserve.
std::int64_t clockBudget(const GameClocks& clocks,
                         std::int64_t overheadMilliseconds = defaultMoveOverhead);

// A fixed time per move (UCI movetime, xboard st) less a small margin for passing
// the move on: a tenth of it, at most the move overhead.
std::int64_t fixedBudget(std::int64_t milliseconds,
                         std::int64_t overheadMilliseconds = defaultMoveOverhead);

}  // namespace vantrell
