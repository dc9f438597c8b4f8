/*
 * Reads the system clocks for the time of day, timeouts and seeding, and supplies a sleep and a
 * random generator. Time of day and seeds use the realtime clock; timeouts use the monotonic one,
 * which setting the system time does not move. LocalTimeOfDay and RandomSource change their own
 * state at each call without a lock.
 */
#include "platform/terminal/system_services.h"

#include <cerrno>
#include <ctime>

namespace vantrell {

namespace {

// Spreads the bits of a seed over the whole word (splitmix64 finaliser).
std::uint64_t mix(std::uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

namespace {

// The local time of the clock's second, hundredths 0.
TimeOfDay wholeSecond(std::time_t second) {
    std::tm local{};
    localtime_r(&second, &local);
    TimeOfDay t;
    t.hours = local.tm_hour;
    t.minutes = local.tm_min;
    t.seconds = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second reads as :59
    return t;
}

}  // namespace

TimeOfDay localTimeOfDay() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    TimeOfDay t = wholeSecond(now.tv_sec);
    t.hundredths = static_cast<int>(now.tv_nsec / 10000000L);
    return t;
}

TimeOfDay LocalTimeOfDay::now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Tests for any difference, not just a later second, so a clock set back also refreshes
    // whole_.
    if (static_cast<std::int64_t>(now.tv_sec) != second_) {
        whole_ = wholeSecond(now.tv_sec);
        second_ = static_cast<std::int64_t>(now.tv_sec);
    }
    TimeOfDay t = whole_;
    t.hundredths = static_cast<int>(now.tv_nsec / 10000000L);
    return t;
}

void sleepMilliseconds(int milliseconds) {
    if (milliseconds <= 0) return;
    // 1500 becomes 1 s and 500000000 ns, as nanosleep rejects a nanosecond part of a full second.
    timespec left{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    // An interrupted nanosleep stores the time left in its second argument, so a retry sleeps only
    // the remainder.
    while (nanosleep(&left, &left) == -1 && errno == EINTR) {
    }
}

std::int64_t monotonicMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void RandomSource::seedFromClock() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    ++seedCount_;
    // The count changes the sum even when two calls read the same clock value.
    seed(mix(static_cast<std::uint64_t>(now.tv_sec) * 1000000000ull +
             static_cast<std::uint64_t>(now.tv_nsec) + (seedCount_ << 48)));
}

void RandomSource::seed(std::uint64_t value) {
    // The shifts and xors in next would keep a zero state at 0 for good.
    state_ = value ? value : 0x9E3779B97F4A7C15ull;
}

int RandomSource::next(int n) {
    if (n <= 0) return 0;
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const std::uint64_t r = state_ * 0x2545F4914F6CDD1Dull;
    // The remainder of the high 32 bits stays below n: 23 with n 10 gives 3.
    return static_cast<int>((r >> 32) % static_cast<std::uint64_t>(n));
}

}  // namespace vantrell
