// Test-suite mode's counters, the judging of each answer and the final report.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace vantrell {

struct TestCounters {
    std::int32_t problemsRun = 0;  // 32 bits: suites of more than 32,767 problems
    std::int32_t problemsCorrect = 0;
    std::int32_t testSecondsUsed = 0;
    std::int32_t testDepthSum = 0;
    std::string missedProblems;  // sequence numbers, each followed by a space
    std::string testAnswer;
    std::array<std::string, 11> bestMoves{};  // [1..10], the problem's "bm" operands

    // How the current problem went, for the progress line of a run without a screen.
    bool answerJudged = false;
    bool answerRight = false;
    int answerDepth = 0;
    int answerSeconds = 0;

    // How many problems the suite holds (0 until it is known), and how the last
    // judged answer went, as the screen shows it ("5: Qxf7+ right").
    int problemsInSuite = 0;
    std::string lastVerdict;
};

// Scores one answer: adds depth and seconds to the sums, keeps the answer, counts
// it as correct when it matches a best move (exactly, or as the '+' form of a
// best move written with '#'), else lists the problem as missed. Returns whether
// it was right.
bool judgeAnswer(TestCounters& t, std::string_view answer, int depth, int seconds);

// Whether the answer matches one of the best moves [1..10].
bool answerMatches(const std::array<std::string, 11>& bestMoves, std::string_view answer);

// The eleven lines of the report, as printTestReport writes them.
std::vector<std::string> testReportLines(const TestCounters& t, const std::string& suiteName);

// One line on how the current problem went: its number, the answer, the best
// moves, right or wrong, depth and seconds.
std::string testProgressLine(const TestCounters& t, std::string_view problemId);

// Clears the screen and writes the eleven lines of the report in yellow.
void printTestReport(Console& console, const TestCounters& t, const std::string& suiteName);

}  // namespace vantrell
