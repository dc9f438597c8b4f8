// The machine's clock, a sleep and a random source, shared by the real console
// back ends.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace vantrell {

// The local time of day, to the hundredth of a second.
TimeOfDay localTimeOfDay();

// The same time of day for a caller that asks very often (the search asks at every
// node): the local hours, minutes and seconds are worked out again only when the
// clock's second has changed since the last reading, so most readings cost one
// read of the system clock.
class LocalTimeOfDay {
  public:
    TimeOfDay now();

  private:
    std::int64_t second_ = -1;  // the clock's second that whole_ belongs to
    TimeOfDay whole_{};
};

// Waits the given number of milliseconds (nothing for 0 or less); a signal does not
// cut the wait short.
void sleepMilliseconds(int milliseconds);

// Milliseconds of a clock that never jumps, for timeouts.
std::int64_t monotonicMilliseconds();

// A small uniform random source (xorshift64*) seeded from the clock.
class RandomSource {
  public:
    // Seeds from the time of day; two seeds in a row differ even within one hundredth.
    void seedFromClock();
    void seed(std::uint64_t value);
    // An integer 0 <= value < n; 0 when n <= 0.
    int next(int n);

  private:
    std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
    std::uint64_t seedCount_ = 0;
};

}  // namespace vantrell
