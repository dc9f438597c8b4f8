#include "shell/local_game.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "../console/engine_fixture.h"
#include "console/board_display.h"

namespace vantrell {
namespace {

class LocalGameTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        e.settings.bookEnabled = 0;
        e.settings.maxDepth = 2;
        setStandardStart(e.pos);
    }

    // The standard array, the computer playing computer.
    void standardGame(Color computer) {
        e.pos.board = e.pos.startBoard;
        e.pos.computerColor = computer;
        e.pos.opponentColor = otherColor(computer);
        drawBoard(e);
    }

    static void writeFile(const char* name, const char* text) { std::ofstream(name) << text; }

    // One annotated computer entry: notation, score and the rest of the line.
    static constexpr const char* annotated = R"(\S+ \{score : -?\d+\.\d\d pv : [^}]*\})";
};

TEST_F(LocalGameTest, PersonAsWhitePlaysTheComputerAndQuits) {
    standardGame(Black);
    con.pushKeys("e2e4q");
    const char endKey = playLocalGame(e);
    EXPECT_EQ(endKey, 'q');
    EXPECT_TRUE(e.game.quitRequested);
    EXPECT_TRUE(con.keys.empty());
    EXPECT_EQ(con.keysAfterScriptEnd, 0);  // no key was awaited after Q
    // The computer's reply, its score and line, then the empty closing line.
    const std::string record = fileText("game.1");
    EXPECT_TRUE(
        std::regex_match(record, std::regex(std::string(R"(1\. e4 )") + annotated + "\r\n\r\n")))
        << record;
    EXPECT_EQ(fileText("gamenum.txt"), "1");
    EXPECT_EQ(e.game.moveNumber, 2);
    EXPECT_EQ(e.game.moveHistory[1][White].str(), "e2e4");
    EXPECT_FALSE(e.game.moveHistory[1][Black].empty());
    EXPECT_FALSE(e.game.nonStandardStart);
    // The screen is cleared at the end of the game.
    EXPECT_EQ(con.screen.lineText(1), std::string(80, ' '));
}

TEST_F(LocalGameTest, ComputerAsWhiteOpensAndAQuitLeavesItsEntryAlone) {
    standardGame(White);
    con.pushKeys("q");
    EXPECT_EQ(playLocalGame(e), 'q');
    const std::string record = fileText("game.1");
    EXPECT_TRUE(std::regex_match(record, std::regex(std::string(R"(1\. )") + annotated + "\r\n")))
        << record;
}

TEST_F(LocalGameTest, StalemateOfThePersonEndsTheGameAndAKeyStartsTheNext) {
    setUp("7k/8/8/8/8/8/5q2/7K w - -", White);
    writeFile("gamenum.txt", "255");
    con.pushKeys("n");
    EXPECT_EQ(playLocalGame(e), 'n');
    EXPECT_TRUE(e.game.gameOver);
    EXPECT_FALSE(e.game.quitRequested);
    EXPECT_EQ(fileText("game.0"), "\r\n");  // the number wraps after 255
    EXPECT_EQ(fileText("gamenum.txt"), "0");
    EXPECT_TRUE(e.game.nonStandardStart);
}

TEST_F(LocalGameTest, MateOrStalemateOfTheComputerEndsTheGameAfterThePersonsMove) {
    struct Case {
        const char* fen;
        const char* keys;
        const char* record;
    };
    const std::vector<Case> cases = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - -", "a1a8x", "1. Ra8+\r\n"},  // checkmate
        {"k7/8/8/1Q6/8/8/8/7K w - -", "b5b6x", "1. Qb6\r\n"},       // stalemate
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        restart();
        setUp(c.fen, White);
        con.pushKeys(c.keys);
        EXPECT_EQ(playLocalGame(e), 'x');
        EXPECT_EQ(fileText("game.1"), c.record);
    }
}

TEST_F(LocalGameTest, TestProblemWithBlackToMoveIsOneComputerMove) {
    setUp("r5k1/5ppp/8/8/8/8/5PPP/6K1 b - -", White);
    e.pos.computerColor = Black;
    e.pos.opponentColor = White;
    e.pos.sideToMove = Black;
    e.settings.testMode = 1;
    e.settings.testProblemNumber = 0;
    e.tests.problemsRun = 2;  // a later problem of a whole suite: same game file
    e.tests.bestMoves[1] = "Ra1+";
    e.pos.hasCastled = {0, 1, 1};
    writeFile("gamenum.txt", "5");
    EXPECT_EQ(playLocalGame(e), 'q');
    EXPECT_EQ(e.pos.sideToMove, NoColor);
    EXPECT_EQ(e.pos.hasCastled[White], 1);  // test mode keeps what the problem set
    const std::string record = fileText("game.5");
    EXPECT_TRUE(std::regex_match(record, std::regex(std::string(" ") + annotated + "\r\n\r\n")))
        << record;
    EXPECT_EQ(fileText("gamenum.txt"), "5");
    EXPECT_EQ(con.keysAfterScriptEnd, 0);
}

TEST_F(LocalGameTest, GameStartResetsTheStateOfThePreviousGame) {
    struct Case {
        int wild;
        std::uint8_t castled;
    };
    for (const Case c : std::vector<Case>{{99, 0}, {1, 0}, {2, 1}, {8, 1}}) {
        SCOPED_TRACE(c.wild);
        restart();
        standardGame(Black);
        e.settings.wildVariant = static_cast<std::uint8_t>(c.wild);
        e.pos.hasCastled = {0, 1, 0};
        e.game.moveHistory[3][White] = coordTextFrom("a2a3");
        e.game.moveNumber = 9;
        e.game.predictedReplyPlayed = 1;
        e.book.bookState[White].gameCount = 7;
        e.search.timeCredit = 12;
        e.think.ponderTimeUp = 1;
        con.pushKeys("q");
        playLocalGame(e);
        EXPECT_EQ(e.pos.hasCastled[White], c.castled);
        EXPECT_EQ(e.pos.hasCastled[Black], c.castled);
        EXPECT_TRUE(e.game.moveHistory[3][White].empty());
        EXPECT_EQ(e.game.moveNumber, 1);
        EXPECT_FALSE(e.game.predictedReplyPlayed);
        EXPECT_EQ(e.book.bookState[White].gameCount, 0);
        EXPECT_EQ(e.search.timeCredit, 0);
        EXPECT_EQ(e.think.ponderTimeUp, 0);
    }
}

}  // namespace
}  // namespace vantrell
