#include "game/test_problem.h"

#include "board/printable.h"
#include "console/game_notices.h"

namespace vantrell {

namespace {

// Puts a problem on the live board and keeps its best moves for the judging.
void placeProblem(Game& g, const EpdProblem& p) {
    Position& pos = g.pos;
    pos.board = p.position.board;
    pos.sideToMove = p.position.sideToMove;
    pos.kingMoved = p.position.kingMoved;
    pos.queenRookMoved = p.position.queenRookMoved;
    pos.kingRookMoved = p.position.kingRookMoved;
    pos.hasCastled = p.position.hasCastled;
    pos.doublePushed = p.position.doublePushed;
    g.tests.bestMoves = p.bestMoves;
    g.tests.testAnswer.clear();
    g.tests.answerJudged = false;
    g.tests.answerRight = false;
}

// The number the person knows the problem by: its place in the suite.
int shownProblemNumber(const Game& g) {
    return g.settings.testProblemNumber > 0 ? g.settings.testProblemNumber : g.tests.problemsRun;
}

}  // namespace

void showSuiteProgress(Game& g) {
    if (g.console == nullptr) return;
    const TestCounters& t = g.tests;
    std::string count = "Problem " + std::to_string(shownProblemNumber(g));
    if (t.problemsInSuite > 0) count += " of " + std::to_string(t.problemsInSuite);
    count += ", " + std::to_string(t.problemsCorrect) + " solved";
    setNotice(*g.console, g.notices, problemCountLine, count, true);
    setNotice(*g.console, g.notices, lastAnswerLine, t.lastVerdict, true);
}

void showTestVerdict(Game& g) {
    TestCounters& t = g.tests;
    std::string verdict = std::to_string(shownProblemNumber(g)) + ": " +
                          printableText(t.testAnswer.empty() ? "(none)" : t.testAnswer);
    if (t.answerRight) {
        verdict += " right";
    } else {
        verdict += " wrong, bm";
        for (std::size_t k = 1; k < t.bestMoves.size() && !t.bestMoves[k].empty(); ++k) {
            verdict += ' ' + printableText(t.bestMoves[k]);
        }
    }
    t.lastVerdict = verdict;
    showSuiteProgress(g);
    if (g.console != nullptr && g.settings.testProblemNumber > 0) {
        setNotice(*g.console, g.notices, gameKeysLine, "Any key: the report");
    }
}

std::string suiteFileName(const Settings& s) {
    return (s.testSuitePath.empty() ? s.testSuiteName : s.testSuitePath) + ".epd";
}

int countSuiteProblems(const std::string& fileName) {
    EpdState state;
    EpdProblem problem;
    int count = 0;
    while (readSuiteProblem(state, fileName, 0, false, problem)) {
        ++count;
        if (!state.epdFile) break;
    }
    return count;
}

bool loadTestProblem(Game& g, int k) {
    EpdProblem problem;
    const bool single = g.settings.testProblemNumber > 0;
    const std::string fileName = suiteFileName(g.settings);
    const bool loaded = readSuiteProblem(g.epd, fileName, k, single, problem,
                                         single ? g.settings.testProblemText : std::string_view());
    if (loaded && g.tests.problemsInSuite == 0) {
        g.tests.problemsInSuite = countSuiteProblems(fileName);
    }
    if (!g.epd.epdFile) g.settings.testSuiteActive = 0;
    if (loaded) {
        placeProblem(g, problem);
    } else if (g.tests.problemsRun > 0) {
        --g.tests.problemsRun;
    }
    return loaded;
}

}  // namespace vantrell
