// Test-suite mode's counters, the judging of each answer and the final report.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vantrell {

struct TestCounters {
    std::int16_t problemsRun = 0;
    std::int16_t problemsCorrect = 0;
    std::int32_t testSecondsUsed = 0;
    std::int32_t testDepthSum = 0;
    std::string missedProblems;  // sequence numbers, each followed by a space
    std::string testAnswer;
    std::array<std::string, 11> bestMoves{};  // [1..10], the problem's "bm" operands
};

struct Engine;

// Scores the computer's answer (pvText[1][1]) against the problem's best moves.
void judgeTestAnswer(Engine& e);

// Clears the screen and writes the eleven lines of the report in yellow.
void printTestReport(Engine& e);

}  // namespace vantrell
