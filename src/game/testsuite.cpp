// Test-suite scoring: each answer is compared with the problem's best moves, and
// the run ends with a report of eleven lines.
#include "game/testsuite.h"

#include <cstdio>

#include "board/printable.h"
#include "console/screen_layout.h"

namespace vantrell {
namespace {

// value written with two decimals, for example 66.67.
std::string twoDecimals(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

double percentOf(int part, int whole) {
    return whole > 0 ? 100.0 * part / whole : 0.0;
}

}  // namespace

// True when answer equals a best move, or is the checking form (ending in '+') of
// a best move written as a mate (ending in '#'): Qh7# accepts Qh7+.
bool answerMatches(const std::array<std::string, 11>& bestMoves, std::string_view answer) {
    for (std::size_t k = 1; k < bestMoves.size(); ++k) {
        const std::string& best = bestMoves[k];
        if (!answer.empty() && answer == best) return true;
        if (!best.empty() && best.back() == '#' && !answer.empty() && answer.back() == '+' &&
            answer.size() >= best.size() - 1 &&
            answer.compare(0, best.size() - 1, best, 0, best.size() - 1) == 0) {
            return true;
        }
    }
    return false;
}

// Adds the answer's depth and time to the sums and counts it right or missed.
bool judgeAnswer(TestCounters& t, std::string_view answer, int depth, int seconds) {
    t.testDepthSum += depth;
    t.testSecondsUsed += seconds;
    t.testAnswer.assign(answer);
    const bool right = answerMatches(t.bestMoves, answer);
    if (right) {
        ++t.problemsCorrect;
    } else {
        t.missedProblems += std::to_string(t.problemsRun);
        t.missedProblems += ' ';
    }
    t.answerJudged = true;
    t.answerRight = right;
    t.answerDepth = depth;
    t.answerSeconds = seconds;
    return right;
}

// The report's lines: suite, counts, percentages, time, average depth, misses.
std::vector<std::string> testReportLines(const TestCounters& t, const std::string& suiteName) {
    const int run = t.problemsRun;
    const int correct = t.problemsCorrect;
    const long averageDepth = run > 0 ? t.testDepthSum / run : 0;
    return {
        "Test Information",
        "",
        "Test : " + suiteName + ".epd",
        "Number of Problems : " + std::to_string(run),
        "Number Correct : " + std::to_string(correct),
        "Number Wrong : " + std::to_string(run - correct),
        "Percent Right : " + twoDecimals(percentOf(correct, run)) + "%",
        "Percent Wrong : " + twoDecimals(percentOf(run - correct, run)) + "%",
        "Time Used : " + std::to_string(t.testSecondsUsed) + " seconds",
        "Average Depth : " + std::to_string(averageDepth) + " plies",
        "Problems Missed : " + t.missedProblems,
    };
}

// "Problem 3 (WAC.003): Rg3  bm Rg3  right  depth 6  1 s", or the note that the
// problem was not judged because the side to move had no legal move.
std::string testProgressLine(const TestCounters& t, std::string_view problemId) {
    std::string line = "Problem " + std::to_string(t.problemsRun);
    if (!problemId.empty()) {
        line += " (";
        line += printableText(problemId);
        line += ')';
    }
    line += ": ";
    line += t.answerJudged ? (t.testAnswer.empty() ? "(none)" : t.testAnswer) : "no legal move";
    line += "  bm";
    for (std::size_t k = 1; k < t.bestMoves.size() && !t.bestMoves[k].empty(); ++k) {
        line += ' ' + printableText(t.bestMoves[k]);
    }
    if (!t.answerJudged) return line + "  not judged";
    line += t.answerRight ? "  right" : "  wrong";
    line += "  depth " + std::to_string(t.answerDepth);
    line += "  " + std::to_string(t.answerSeconds) + " s";
    return line;
}

// Clears the screen and writes the report in yellow, then returns to grey.
void printTestReport(Console& console, const TestCounters& t, const std::string& suiteName) {
    console.clearScreen();
    console.setTextColor(reportColor);
    for (const std::string& line : testReportLines(t, suiteName)) {
        console.writeLine(line);
    }
    console.setTextColor(normalTextColor);
    console.flush();
}

}  // namespace vantrell
