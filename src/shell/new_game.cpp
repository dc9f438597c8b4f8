/*
 * Prepares one local game or test problem: clears what the last game left, fills the board,
 * derives both sides' colours from pos.sideToMove, then draws. The random numbers are seeded
 * before the colour is drawn from them.
 */
#include "shell/new_game.h"

#include "board/wild_arrays.h"
#include "console/board_display.h"
#include "console/game_notices.h"
#include "game/test_problem.h"

namespace vantrell {

bool setUpNewGame(Game& g) {
    Position& pos = g.pos;
    Console& con = *g.console;

    g.progress.quitRequested = false;
    con.seedRandom();
    g.progress.gameOver = false;

    for (auto& files : pos.doublePushed) files.fill(false);
    pos.kingMoved.fill(false);
    pos.kingRookMoved.fill(false);
    pos.queenRookMoved.fill(false);

    pos.pieceCount = 99;  // not built yet

    if (g.settings.testSuiteActive) {
        ++g.tests.problemsRun;
        // problemsRun was just raised, so a whole-suite run loads 1, 2, 3 and so on; a chosen
        // number loads that same problem at each call.
        const int k =
            g.settings.testProblemNumber != 0 ? g.settings.testProblemNumber : g.tests.problemsRun;
        if (!loadTestProblem(g.settings, g.epd, g.tests, pos, k)) return false;
    } else {
        setStandardStart(pos);
        setUpWild(pos.board, g.settings.wildVariant, con);
        if (g.settings.colorChoice != NoColor) {
            pos.sideToMove = g.settings.colorChoice;
        } else {
            pos.sideToMove = con.random(2) == 0 ? Black : White;
        }
    }

    // Until here sideToMove carries the computer's colour: a colorChoice of Black makes the
    // computer Black and the person White.
    pos.computerColor = pos.sideToMove;
    pos.opponentColor = pos.computerColor == Black ? White : Black;

    forgetNotices(g.notices);
    drawBoard(con, g.pointer(), pos.board);
    drawRankDigits(con, g.notices);
    if (g.settings.testMode) {
        showSuiteProgress(g.console, g.notices, g.tests, g.settings);
    } else {
        showSide(con, g.notices, pos.opponentColor);
    }
    setPieceValues(pos);
    return true;
}

}  // namespace vantrell
