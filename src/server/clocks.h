// The chess server's clocks as the last board line gave them; the think driver
// allots the time of its move from them.
#pragma once

#include <cstdint>

namespace vantrell {

struct ServerClocks {
    std::int16_t whiteClock = 0;  // seconds
    std::int16_t blackClock = 0;
    std::int16_t incrementSeconds = 0;
};

}  // namespace vantrell
