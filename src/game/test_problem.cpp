/*
 * Moves suite problems onto the live board and words the progress and verdict notices.
 * loadTestProblem reads a problem through the caller's EpdState, places it and resets the answer
 * fields. Once the answer has been judged, showTestVerdict builds the verdict from those fields
 * and redraws the progress through showSuiteProgress. TestCounters carries the state between these
 * steps.
 */
#include "game/test_problem.h"

#include "board/printable.h"
#include "console/game_notices.h"

namespace vantrell {

namespace {

// Puts a problem on the live board and keeps its best moves for the judging.
void placeProblem(Position& pos, TestCounters& tests, const EpdProblem& p) {
    pos.board = p.position.board;
    pos.sideToMove = p.position.sideToMove;
    pos.kingMoved = p.position.kingMoved;
    pos.queenRookMoved = p.position.queenRookMoved;
    pos.kingRookMoved = p.position.kingRookMoved;
    pos.hasCastled = p.position.hasCastled;
    pos.doublePushed = p.position.doublePushed;
    tests.bestMoves = p.bestMoves;
    // Without this reset, a problem that ends unjudged would be reported with the answer to the
    // one before.
    tests.testAnswer.clear();
    tests.answerJudged = false;
    tests.answerRight = false;
}

// The number the person knows the problem by: its place in the suite.
int shownProblemNumber(const Settings& settings, const TestCounters& tests) {
    // With problem 12 asked for alone, problemsRun may be 1 but the notice still says 12.
    return settings.testProblemNumber > 0 ? settings.testProblemNumber : tests.problemsRun;
}

}  // namespace

void showSuiteProgress(Console* console, GameNotices& notices, const TestCounters& t,
                       const Settings& settings) {
    if (console == nullptr) return;
    std::string count = "Problem " + std::to_string(shownProblemNumber(settings, t));
    // A total of 0 means not known, so it is left out: "Problem 3, 2 solved" instead of "Problem 3
    // of 20, 2 solved".
    if (t.problemsInSuite > 0) count += " of " + std::to_string(t.problemsInSuite);
    count += ", " + std::to_string(t.problemsCorrect) + " solved";
    setNotice(*console, notices, problemCountLine, count, true);
    setNotice(*console, notices, lastAnswerLine, t.lastVerdict, true);
}

void showTestVerdict(Console* console, GameNotices& notices, TestCounters& t,
                     const Settings& settings) {
    std::string verdict = std::to_string(shownProblemNumber(settings, t)) + ": " +
                          printableText(t.testAnswer.empty() ? "(none)" : t.testAnswer);
    if (t.answerRight) {
        verdict += " right";
    } else {
        verdict += " wrong, bm";
        // Best moves start at index 1 and the first empty slot ends them. A miss reads like "3:
        // Rg3 wrong, bm Qh7#".
        for (std::size_t k = 1; k < t.bestMoves.size() && !t.bestMoves[k].empty(); ++k) {
            verdict += ' ' + printableText(t.bestMoves[k]);
        }
    }
    // Must be stored before the call below, which shows lastVerdict.
    t.lastVerdict = verdict;
    showSuiteProgress(console, notices, t, settings);
    if (console != nullptr && settings.testProblemNumber > 0) {
        setNotice(*console, notices, gameKeysLine, "Any key: the report");
    }
}

std::string suiteFileName(const Settings& s) {
    return (s.testSuitePath.empty() ? s.testSuiteName : s.testSuitePath) + ".epd";
}

int countSuiteProblems(const std::string& fileName) {
    // A separate reading state, so counting does not move the place the run has reached in its
    // own.
    EpdState state;
    EpdProblem problem;
    int count = 0;
    while (readSuiteProblem(state, fileName, 0, false, problem)) {
        ++count;
        // The problem just read was the last and is already counted.
        if (!state.epdFile) break;
    }
    return count;
}

bool loadTestProblem(Settings& settings, EpdState& epd, TestCounters& tests, Position& pos, int k) {
    EpdProblem problem;
    const bool single = settings.testProblemNumber > 0;
    const std::string fileName = suiteFileName(settings);
    const bool loaded = readSuiteProblem(epd, fileName, k, single, problem,
                                         single ? settings.testProblemText : std::string_view());
    // Counted once, on the first successful load; later loads find a total above 0 and skip the
    // extra pass through the file.
    if (loaded && tests.problemsInSuite == 0) tests.problemsInSuite = countSuiteProblems(fileName);
    // This can happen together with a successful load: the last problem is still placed and true
    // returned, while the flag already tells that no other follows.
    if (!epd.epdFile) settings.testSuiteActive = false;
    if (loaded) {
        placeProblem(pos, tests, problem);
    } else if (tests.problemsRun > 0) {
        --tests.problemsRun;
    }
    return loaded;
}

}  // namespace vantrell
