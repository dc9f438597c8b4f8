// The clock the engine's programs run on: the system's steady clock in
// milliseconds (the tests hand the engine a virtual one instead).
#pragma once

#include <chrono>
#include <cstdint>

#include "engine/engine_io.h"

namespace vantrell {

class SteadyClock final : public MillisecondClock {
  public:
    std::int64_t milliseconds() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

}  // namespace vantrell
