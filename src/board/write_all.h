// Writing a buffer whole to a file descriptor, the way a signal handler may: the
// record of a game stopped by a signal and the terminal put back on the way out
// both go through it.
#pragma once

#include <cstddef>

namespace vantrell {

// Writes the length bytes at data to fd, going on after an interrupted or short
// write, until all are written or the descriptor refuses them (then it stops
// without a word). Async-signal-safe: it calls write(2) only.
void writeAll(int fd, const char* data, std::size_t length);

}  // namespace vantrell
