// The think driver: the computer's half-move, from the opening book or from an
// iterative-deepening series of searches, shown at column 44 and then played.
#pragma once

#include <cstdint>

#include "board/types.h"

namespace vantrell {

struct Engine;

// Makes computerColor's half-move: a book move or a searched one, played on the
// board, sent, recorded and tested for a repetition draw; in server mode it then
// thinks on the opponent's time until the next board line arrives. Sets gameOver
// instead when the computer has no legal move.
void think(Engine& e);

// Runs the iterations of one fresh decision on the current position, without the
// book and without playing the move (tools and tests). The root results, the pv
// table and the observer's reports hold the outcome.
void searchPosition(Engine& e);

// The seconds the server clocks allow for this move (never negative).
std::int32_t serverThinkSeconds(const Engine& e);

// Whether the move is in the freshly generated root list and does not leave the
// computer's king attacked.
bool isLegalRootMove(Engine& e, const Move& move);

}  // namespace vantrell
