// The strong style's own static evaluation: a tapered score that blends a
// middlegame and an endgame value by the material left on the board. Material
// and square tables, passed pawns (by rank, with their free path, the kings'
// distance and the rule of the square), doubled, isolated and guarded pawns,
// mobility, king safety, rooks on open files and the seventh row, the bishop
// pair, endings that material alone cannot win, and the drive of a lone king
// to the edge. It reads nothing but the piece sets and the side to move, so the
// search may keep its pieces as sets only.
#pragma once

#include <cstdint>

#include "board/attack_sets.h"
#include "board/types.h"

namespace vantrell {

// The score in centipawns from the view of the side to move. Far below any mate
// score whatever the material.
std::int32_t strongEvaluate(const PieceSets& pieces, Color sideToMove);

}  // namespace vantrell
