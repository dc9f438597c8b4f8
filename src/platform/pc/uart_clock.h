// The time the emulated serial hardware runs on: the real monotonic clock, or for
// tests a clock that jumps ahead whenever the hardware would wait.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace vantrell {

class HardwareClock {
  public:
    using Time = std::chrono::steady_clock::time_point;

    virtual ~HardwareClock() = default;
    virtual Time now() = 0;

    // Waits on `cv` (with `lock` held) until `deadline` has come or `done()` holds.
    virtual void waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                           Time deadline, const std::function<bool()>& done) = 0;

    // Lets the time run on to `t` while the machine polls a busy register; the
    // real clock runs on by itself.
    virtual void pollUntil(Time) {}
};

class RealHardwareClock : public HardwareClock {
  public:
    Time now() override { return std::chrono::steady_clock::now(); }
    void waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, Time deadline,
                   const std::function<bool()>& done) override {
        cv.wait_until(lock, deadline, done);
    }
};

// A virtual clock: it stands still until the hardware waits, then jumps to the
// end of the wait at once.
class JumpingHardwareClock : public HardwareClock {
  public:
    Time now() override { return Time(std::chrono::nanoseconds(nanos_.load())); }
    void waitUntil(std::unique_lock<std::mutex>&, std::condition_variable&, Time deadline,
                   const std::function<bool()>& done) override {
        if (!done()) jumpTo(deadline);
    }
    void pollUntil(Time t) override { jumpTo(t); }

    // Moves the clock on to `t` unless it is already past it.
    void jumpTo(Time t) {
        const long long target = std::chrono::nanoseconds(t.time_since_epoch()).count();
        long long current = nanos_.load();
        while (current < target && !nanos_.compare_exchange_weak(current, target)) {
        }
    }

  private:
    std::atomic<long long> nanos_{1'000'000'000};
};

}  // namespace vantrell
