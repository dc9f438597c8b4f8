// A UCI session fed random commands after "uci": position, go (infinite, ponder,
// depth, clocks), stop, ponderhit, setoption, and anything else, each think
// bounded by the lines that follow it.
#include <cstdint>

#include "engine_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 2048) return 0;
    vantrell::fuzz::runSession("uci", data, size);
    return 0;
}
