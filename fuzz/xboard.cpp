// An xboard session fed random commands after "xboard": new, setboard, moves,
// go, force, level, st, sd, time, otim, undo, ?, and anything else, each think
// bounded by the lines that follow it.
#include <cstdint>

#include "engine_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 2048) return 0;
    vantrell::fuzz::runSession("xboard", data, size);
    return 0;
}
