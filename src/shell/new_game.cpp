#include "shell/new_game.h"

#include "board/setup.h"
#include "console/board_display.h"
#include "shell/test_problem.h"

namespace vantrell {

bool setUpNewGame(Engine& engine) {
    Position& pos = engine.pos;
    Console& con = *engine.console;

    engine.game.quitRequested = 0;
    con.seedRandom();
    engine.game.gameOver = 0;

    for (auto& files : pos.doublePushed) files.fill(0);
    pos.kingMoved.fill(0);
    pos.kingRookMoved.fill(0);
    pos.queenRookMoved.fill(0);

    pos.pieceCount = 99;  // not built yet

    if (engine.settings.testSuiteActive) {
        ++engine.tests.problemsRun;
        const int k = engine.settings.testProblemNumber != 0 ? engine.settings.testProblemNumber
                                                             : engine.tests.problemsRun;
        if (!loadTestProblem(engine, k)) return false;
    } else {
        setStandardStart(pos);
        setUpWild(pos.board, engine.settings.wildVariant, con);
        if (engine.settings.colorChoice != NoColor) {
            pos.sideToMove = engine.settings.colorChoice;
        } else {
            pos.sideToMove = con.random(2) == 0 ? Black : White;
        }
    }

    pos.computerColor = pos.sideToMove;
    pos.opponentColor = pos.computerColor == Black ? White : Black;

    drawBoard(engine);
    setPieceValues(pos);
    return true;
}

}  // namespace vantrell
