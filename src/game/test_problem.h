// Loading the next problem of a test suite for the outer loop.
#pragma once

#include <string>

#include "board/epd.h"
#include "board/position.h"
#include "console/console.h"
#include "console/game_notices.h"
#include "game/settings.h"
#include "game/testsuite.h"

namespace vantrell {

// Sets up problem number k of the suite testSuiteName + ".epd" on pos (board, side
// to move, castling and en-passant state) and in tests (best moves), reading it
// through epd, and clears settings.testSuiteActive after the last problem.
// Returns false when no problem could be loaded (the run ends); the problem
// counted for it is then taken back, so that the report covers only the problems
// that were run. A failure leaves a notice in epd.notices.
bool loadTestProblem(Settings& settings, EpdState& epd, TestCounters& tests, Position& pos, int k);

// The file the suite is read from: its path (or name) + ".epd".
std::string suiteFileName(const Settings& s);

// How many problems the suite file holds (its usable lines); 0 when it cannot be read.
int countSuiteProblems(const std::string& fileName);

// Below the think rows, for the person watching a suite run: the problem's number
// of the suite's total and the count solved so far on row 23, and how the last
// answer was judged on row 22. Both outlast the thinks. Nothing without a console.
void showSuiteProgress(Console* console, GameNotices& notices, const TestCounters& tests,
                       const Settings& settings);

// After the answer to the problem on the board has been judged: keeps the verdict
// in tests.lastVerdict and shows whether it was right (with the best moves when it
// was not); when a single problem was asked for, also that a key leads on to the
// report.
void showTestVerdict(Console* console, GameNotices& notices, TestCounters& tests,
                     const Settings& settings);

}  // namespace vantrell
