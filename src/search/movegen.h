// Lists every move of the side to move at a ply, in the engine's order.
#pragma once

namespace vantrell {

struct Engine;

// Replaces moveList[ply] with the moves of the side to move at that ply
// (computerColor at odd plies); legal moves only when that side is in check.
void generateMoves(Engine& e, int ply);

}  // namespace vantrell
