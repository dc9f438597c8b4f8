// Loading the next problem of a test suite for the outer loop.
#pragma once

namespace vantrell {

struct Engine;

// Sets up problem number k of the suite testSuiteName + ".epd" (board, side to
// move, castling and en-passant state, best moves) and clears testSuiteActive
// after the last problem.
//
// The suite reader is not part of the program yet: this ends the suite at once
// and leaves the board as it is.
void loadTestProblem(Engine& engine, int k);

}  // namespace vantrell
