#include "shell/local_game.h"

#include "console/move_entry.h"
#include "search/engine.h"
#include "search/think.h"
#include "shell/record.h"

namespace vantrell {
namespace {

// Resets the game state, the think driver's time credit, the book's opening and
// the castling bonus flags, and takes the number of this game's record file.
void startGame(Engine& e) {
    GameState& game = e.game;
    const Settings& s = e.settings;
    for (auto& move : game.moveHistory) move = {};
    game.moveNumber = 1;
    game.nonStandardStart = 0;
    game.predictedReplyPlayed = 0;
    e.search.timeCredit = 0;
    e.think.ponderTimeUp = 0;
    e.book.bookState[Black].gameCount = 0;
    e.book.bookState[White].gameCount = 0;

    if (!s.testMode) e.pos.hasCastled = {};
    if (s.wildVariant != 99 && s.wildVariant != 1)
        e.pos.hasCastled[Black] = e.pos.hasCastled[White] = 1;

    readGameNumber(e);
    // All problems of one whole-suite run share the first problem's file.
    const bool laterProblemOfSuite =
        s.testMode && s.testProblemNumber == 0 && e.tests.problemsRun > 1;
    if (!laterProblemOfSuite) ++e.record.gameNumber;
}

// One half-move of color: the computer thinks, or the person enters a move.
void halfMove(Engine& e, Color color) {
    if (e.pos.computerColor == color) {
        think(e);
    } else {
        enterMove(e);
    }
}

}  // namespace

char playLocalGame(Engine& e) {
    GameState& game = e.game;
    Position& pos = e.pos;
    const Settings& s = e.settings;
    startGame(e);

    while (!game.gameOver) {
        if (game.moveNumber == 1 && !game.nonStandardStart && pos.board != pos.startBoard) {
            game.nonStandardStart = 1;
        }
        if (s.testMode && pos.sideToMove == Black) {
            pos.sideToMove = NoColor;  // a problem with Black to move starts with Black
        } else {
            pos.doublePushed[White] = {};
            halfMove(e, White);
        }
        if (s.testMode && pos.computerColor == White) game.gameOver = 1;

        pos.doublePushed[Black] = {};
        if (!game.gameOver) halfMove(e, Black);
        if (s.testMode) game.gameOver = 1;
    }

    appendRecordLine(e, e.record.gameRecord);
    e.record.gameRecord.clear();
    saveGameNumber(e);

    char endKey = 'q';
    if (!game.quitRequested && !s.testMode) {
        e.console->flush();
        endKey = e.console->readKey();
        // A key without a character is one press: its scan code goes with it.
        if (endKey == '\0') e.console->readKey();
    }
    e.console->clearScreen();
    return endKey;
}

}  // namespace vantrell
