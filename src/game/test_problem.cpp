#include "game/test_problem.h"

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

}  // namespace

bool loadTestProblem(Game& g, int k) {
    EpdProblem problem;
    const bool single = g.settings.testProblemNumber > 0;
    const bool loaded =
        readSuiteProblem(g.epd, g.settings.testSuiteName + ".epd", k, single, problem,
                         single ? g.settings.testProblemText : std::string_view());
    if (!g.epd.epdFile) g.settings.testSuiteActive = 0;
    if (loaded) {
        placeProblem(g, problem);
    } else if (g.tests.problemsRun > 0) {
        --g.tests.problemsRun;
    }
    return loaded;
}

}  // namespace vantrell
