// A plain perft written apart from the engine, as the oracle for the engine's
// move generation, make and unmake: board of 64 characters, copy-make, legality
// by looking for attacks on the king after each move.
#pragma once

#include <cstdint>
#include <string>

namespace vantrell::testing {

struct ReferenceCounts {
    std::uint64_t standard = 0;  // the rules of chess
    std::uint64_t engine = 0;    // the engine's castling rules (see reference_perft.cpp)
};

// Leaf counts depth plies below the position of a FEN; both trees are walked at once.
ReferenceCounts referencePerft(const std::string& fen, int depth);

}  // namespace vantrell::testing
