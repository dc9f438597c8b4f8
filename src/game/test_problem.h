// Loading the next problem of a test suite for the outer loop.
#pragma once

#include <string>

#include "game/game.h"

namespace vantrell {

// Sets up problem number k of the suite testSuiteName + ".epd" (board, side to
// move, castling and en-passant state, best moves) and clears testSuiteActive
// after the last problem. Returns false when no problem could be loaded (the run
// ends); the problem counted for it is then taken back, so that the report covers
// only the problems that were run. A failure leaves a notice in epd.notices.
bool loadTestProblem(Game& g, int k);

// The file the suite is read from: its path (or name) + ".epd".
std::string suiteFileName(const Settings& s);

// How many problems the suite file holds (its usable lines); 0 when it cannot be read.
int countSuiteProblems(const std::string& fileName);

// Below the think rows, for the person watching a suite run: the problem's number
// of the suite's total and the count solved so far on row 23, and how the last
// answer was judged on row 22. Both outlast the thinks.
void showSuiteProgress(Game& g);

// After the answer to the problem on the board has been judged: says whether it
// was right (with the best moves when it was not) and counts it; when a single
// problem was asked for, also that a key leads on to the report.
void showTestVerdict(Game& g);

}  // namespace vantrell
