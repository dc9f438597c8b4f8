// The mobility counts the evaluation reads and the move generator fills.
#pragma once

#include <array>
#include <cstdint>

namespace vantrell {

// Moves generated from each square [file][row] at plies 1 and 2.
using MobilityCounts = std::array<std::array<std::uint8_t, 9>, 9>;

}  // namespace vantrell
