#include "shell/program.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/pc/pc_emulator.h"
#include "server/server_config.h"
#include "shell/new_game.h"
#include "support/memory_console.h"
#include "support/temp_dir.h"

namespace vantrell {
namespace {

class CountingMouse : public Mouse {
  public:
    explicit CountingMouse(std::string& log) : log_(log) {}
    void showPointer() override { log_ += 'S'; }
    void hidePointer() override { log_ += 'H'; }

  private:
    std::string& log_;
};

// A program on the in-memory console, with the settings of a command line.
struct ProgramFixture {
    explicit ProgramFixture(const std::vector<std::string>& parameters) {
        auto memory = std::make_unique<MemoryConsole>();
        con = memory.get();
        program =
            std::make_unique<Program>(std::move(memory), std::make_unique<CountingMouse>(mouseLog));
        program->applyCommandLine(parseCommandLine(parameters));
    }
    MemoryConsole* con = nullptr;
    std::string mouseLog;
    std::unique_ptr<Program> program;
};

TEST(ProgramTest, QAtTheFirstMoveEndsTheProgram) {
    for (const char* keys : {"q", "Q"}) {
        testing::TempDirectory folder;  // games write their record files
        ProgramFixture f({"/color:b", "/book:off"});
        f.con->pushKeys(keys);
        EXPECT_EQ(f.program->run(), 0);
        EXPECT_TRUE(f.con->keys.empty());
        EXPECT_EQ(f.con->keysAfterScriptEnd, 0);
        EXPECT_EQ(f.program->endKey(), 'q');  // a quit always ends with 'q'
        EXPECT_EQ(f.con->screen.lineText(1),
                  std::string(80, ' '));  // a game ends on a clear screen
    }
}

TEST(ProgramTest, AnyKeyButQAfterAGameStartsTheNext) {
    // The person walks into a mate (the computer, searching three plies, answers
    // 5. a4 with Qh4); the key after the mate starts a second game, ended by q.
    const std::string mated = "f2f3g2g4a2a3b2b3a3a4";
    // (A key without a character, such as F1, does not: the wait goes on.)
    for (const std::string& end : {std::string("x"), std::string(" "), std::string("\r")}) {
        testing::TempDirectory folder;  // games write their record files
        ProgramFixture f({"/color:b", "/sd:3", "/book:off"});
        f.con->pushKeys(mated + end + "q");
        EXPECT_EQ(f.program->run(), 0);
        EXPECT_TRUE(f.con->keys.empty()) << "the key after the game, and q in the next one";
        EXPECT_EQ(f.con->keysAfterScriptEnd, 0);
        EXPECT_EQ(f.program->endKey(), 'q');
        EXPECT_EQ(f.program->game().record.gameNumber, 2) << "two games were played";
    }
}

TEST(ProgramTest, NewGameDrawsTheChosenArray) {
    ProgramFixture f({"/wild:5", "/color:black"});
    Game& g = f.program->game();
    setUpNewGame(g);
    EXPECT_EQ(f.con->screen.text(1, 3, 41), "| R  | N  | B  | Q  | K  | B  | N  | R  |");
    EXPECT_EQ(f.con->screen.text(1, 24, 41), "| r  | n  | b  | q  | k  | b  | n  | r  |");
    EXPECT_EQ(g.pos.computerColor, Black);
    EXPECT_EQ(g.pos.opponentColor, White);
}

TEST(ProgramTest, NewGameResetsThePerGameState) {
    ProgramFixture f({"/color:w"});
    Game& g = f.program->game();
    g.progress.quitRequested = true;
    g.progress.gameOver = true;
    g.pos.kingMoved = {false, true, true};
    g.pos.queenRookMoved = {false, true, true};
    g.pos.kingRookMoved = {false, true, true};
    g.pos.doublePushed[White][3] = true;
    g.pos.doublePushed[Black][8] = true;
    g.pos.pieceCount = 32;
    setUpNewGame(g);
    EXPECT_FALSE(g.progress.quitRequested);
    EXPECT_FALSE(g.progress.gameOver);
    EXPECT_EQ(g.pos.kingMoved, (ColorFlags{}));
    EXPECT_EQ(g.pos.queenRookMoved, (ColorFlags{}));
    EXPECT_EQ(g.pos.kingRookMoved, (ColorFlags{}));
    EXPECT_FALSE(g.pos.doublePushed[White][3]);
    EXPECT_FALSE(g.pos.doublePushed[Black][8]);
    EXPECT_EQ(g.pos.pieceCount, 99);
    EXPECT_EQ(g.pos.pieceValue[WhiteQueen], 980);
    EXPECT_EQ(g.pos.board, g.pos.startBoard);
    EXPECT_EQ(g.pos.startBoard[5][8], WhiteKing);
    EXPECT_EQ(g.pos.sideToMove, White);
    EXPECT_EQ(g.pos.computerColor, White);
    EXPECT_EQ(g.pos.opponentColor, Black);
}

TEST(ProgramTest, RandomColourIsDrawnAfreshEachGame) {
    ProgramFixture f({});
    Game& g = f.program->game();
    int white = 0;
    for (int game = 0; game < 200; ++game) {
        f.con->advance(7);  // each game starts at another time of day
        setUpNewGame(g);
        ASSERT_TRUE(g.pos.computerColor == White || g.pos.computerColor == Black);
        EXPECT_NE(g.pos.opponentColor, g.pos.computerColor);
        white += g.pos.computerColor == White;
    }
    EXPECT_GT(white, 50);
    EXPECT_LT(white, 150);
}

TEST(ProgramTest, TestModeCountsProblemsAndEndsWithoutAKey) {
    testing::TempDirectory dir;
    std::string suite;
    for (int i = 1; i <= 6; ++i)
        suite += "8/8/8/8/8/8/8/K6k w - - bm Kb" + std::to_string(i) + ";\n";
    testing::writeFileBytes("wac.epd", suite);
    ProgramFixture f({"/test:wac:5", "/sd:2"});
    std::FILE* messages = std::tmpfile();
    f.program->setMessageStream(messages);
    f.con->pushKeys("x");
    EXPECT_EQ(f.program->run(), 0);
    EXPECT_EQ(f.program->game().tests.problemsRun, 1);
    EXPECT_EQ(f.program->game().tests.bestMoves[1], "Kb5");
    std::fclose(messages);
    // A single problem waits for one key after the computer's move; the end of
    // the game in test mode waits for none.
    EXPECT_TRUE(f.con->keys.empty());
    EXPECT_EQ(f.con->keysAfterScriptEnd, 0);
    EXPECT_EQ(f.program->endKey(), 'q');
}

// With nothing plugged into COM1 no modem ever answers: ESC while the program
// dials ends chess-server mode, and the program, with exit code 0; no local game
// is played.
TEST(ProgramTest, EscWhileDialingEndsServerMode) {
    ProgramFixture f({"/server"});
    ServerConfig config;
    config.phoneNumber = "555-1234";
    f.program->applyCommandLine(parseCommandLine({"/server"}), config);
    f.program->setMachine(std::make_unique<EmulatedPc>());
    f.con->pushKeys("\x1b");
    EXPECT_EQ(f.program->run(), 0);
    EXPECT_EQ(f.program->endKey(), 'q');
    EXPECT_EQ(f.program->game().pos.pieceCount, 99);  // no game was set up
    EXPECT_TRUE(f.con->keys.empty());
    EXPECT_NE(f.con->textFlow.find("Dialing 555-1234..."), std::string::npos) << f.con->textFlow;
}

TEST(ProgramTest, MousePointerShownEachGameAndHiddenAtTheEnd) {
    testing::TempDirectory folder;  // games write their record files
    // This mouse reports no mouse: the person can only quit.
    ProgramFixture f({"/mouse", "/color:b"});
    f.con->pushKeys("xq");
    EXPECT_EQ(f.program->run(), 0);
    // Shown, then the board hides it once and around its 32 letters; hidden at the end.
    std::string board = "H";
    for (int i = 0; i < 32; ++i) board += "HS";
    board += "S";
    EXPECT_EQ(f.mouseLog, "S" + board + "H");

    ProgramFixture keyboard({"/color:b"});
    keyboard.con->pushKeys("q");
    keyboard.program->run();
    EXPECT_EQ(keyboard.mouseLog, "");
}

TEST(ProgramTest, TestOptionResetsTheCounters) {
    ProgramFixture f({});
    TestCounters& t = f.program->game().tests;
    t.problemsRun = 4;
    t.problemsCorrect = 2;
    t.testSecondsUsed = 60;
    t.testDepthSum = 30;
    t.missedProblems = "1 3 ";
    f.program->applyCommandLine(parseCommandLine({"/test:bt"}));
    EXPECT_EQ(t.problemsRun, 0);
    EXPECT_EQ(t.problemsCorrect, 0);
    EXPECT_EQ(t.testSecondsUsed, 0);
    EXPECT_EQ(t.missedProblems, "");
    EXPECT_EQ(t.testDepthSum, 30);  // runs for the whole program
    EXPECT_EQ(f.program->game().settings.testSuiteName, "bt");
}

}  // namespace
}  // namespace vantrell
