// Two questions about pawn structure the evaluation asks.
#pragma once

namespace vantrell {

struct Engine;

// Whether no enemy pawn can stop the pawn on (file, row) on its way forward.
bool pawnPathIsFree(Engine& e, int file, int row);

// Whether no enemy pawn can ever attack the knight on (file, row).
bool knightPostIsSafe(Engine& e, int file, int row);

}  // namespace vantrell
