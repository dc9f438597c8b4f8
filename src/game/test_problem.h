// Loading the next problem of a test suite for the outer loop.
#pragma once

#include "game/game.h"

namespace vantrell {

// Sets up problem number k of the suite testSuiteName + ".epd" (board, side to
// move, castling and en-passant state, best moves) and clears testSuiteActive
// after the last problem. Returns false when no problem could be loaded (the run
// ends); the problem counted for it is then taken back, so that the report covers
// only the problems that were run. A failure leaves a notice in epd.notices.
bool loadTestProblem(Game& g, int k);

}  // namespace vantrell
