// How the search core meets the outside world: a clock it reads, an observer it
// reports each iteration to, and, while it thinks on the opponent's time, a watch
// that tells it when the opponent's next move starts to arrive.
#pragma once

#include <cstdint>
#include <string>

#include "board/types.h"

namespace vantrell {

constexpr std::int32_t hundredthsPerDay = 24 * 60 * 60 * 100;

// Hundredths of a second from one time of day to a later one, both in hundredths
// since midnight; a span across midnight still counts forward.
constexpr std::int32_t hundredthsBetween(std::int32_t fromHundredths, std::int32_t toHundredths) {
    std::int32_t diff = (toHundredths - fromHundredths) % hundredthsPerDay;
    if (diff < 0) diff += hundredthsPerDay;
    return diff;
}

// Whole seconds (rounded) from one time of day to a later one.
constexpr std::int32_t secondsBetween(std::int32_t fromHundredths, std::int32_t toHundredths) {
    return (hundredthsBetween(fromHundredths, toHundredths) + 50) / 100;
}

class Clock {
  public:
    virtual ~Clock() = default;
    // The time of day in hundredths of a second since midnight.
    virtual std::int32_t hundredthsSinceMidnight() = 0;
};

// One finished (or cut short) iteration as the think driver shows it.
struct IterationReport {
    int depth = 0;
    int thinkRow = 1;  // 1, 4, 7, ...: where the three rows belong on the screen
    std::int32_t seconds = 0;
    std::uint32_t nodes = 0;
    std::int64_t nodesPerSecond = 0;
    std::int32_t score = 0;
    std::string statsRow;   // D: 5  T: 1  N: 12345  nps: 12345
    std::string scoreRow;   // score: +0.25, score: Mat02, ...
    std::string pvRow;      // pv: e4 e5 Nf3
    std::string scoreText;  // the score as the whisper gives it (0.25, +1.00, Mat02)
    std::string lineText;   // the line after "pv: ", '#' mark included
};

class ThinkObserver {
  public:
    virtual ~ThinkObserver() = default;
    // A think starts: its output area is cleared.
    virtual void thinkStarted() {}
    // An iteration has ended.
    virtual void iterationDone(const IterationReport& report) = 0;
    // A root move is about to be searched (it stands on the board): the number-th
    // legal one of the iteration.
    virtual void rootMoveStarted(const Move& /*move*/, int /*number*/) {}
};

// What the watch saw arrive while the search pondered.
enum class PonderSignal { Nothing, OpponentMoved, GameEnded };

class PonderWatch {
  public:
    virtual ~PonderWatch() = default;
    // Takes a look at what has arrived; asked at the end of every node while pondering.
    virtual PonderSignal pollWhilePondering() = 0;
};

}  // namespace vantrell
