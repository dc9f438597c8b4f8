// The static evaluation of the live position.
#pragma once

#include <array>
#include <cstdint>

namespace vantrell {

struct Engine;

// The score in centipawns from the view of the side to move at the node whose
// ply minus one is plyArgument (even: computerColor's view, odd: the opponent's).
std::int32_t evaluate(Engine& e, std::int16_t plyArgument);

// Where a score came from, for tools that show it. Piece terms are indexed by the
// piece-list index and counted from the piece's own side.
struct EvalBreakdown {
    std::array<std::int32_t, 33> hanging{};     // the hanging-piece penalties
    std::array<std::int32_t, 33> positional{};  // every other term of the piece
    std::int32_t whiteMaterial = 0;
    std::int32_t blackMaterial = 0;
    bool endgame = false;
    bool repetitionDraw = false;  // the repeating line was scored 0
};

// evaluate, also filling breakdown when it is not null.
std::int32_t evaluate(Engine& e, std::int16_t plyArgument, EvalBreakdown* breakdown);

}  // namespace vantrell
