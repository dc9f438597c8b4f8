#include "shell/local_game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "console/board_display.h"
#include "console/screen_layout.h"
#include "shell/new_game.h"
#include "support/game_fixture.h"

namespace vantrell {
namespace {

using testing::GameFixture;

class LocalGameTest : public GameFixture {
  protected:
    LocalGameTest() { prepare(); }

    // Starts over with a new game and console in an empty folder.
    void restart() {
        GameFixture::restart();
        prepare();
    }

    // No book, two plies of search, the standard array as the start.
    void prepare() {
        g.settings.bookEnabled = false;
        g.settings.maxDepth = 2;
        setStandardStart(g.pos);
    }

    // The standard array, the computer playing computer.
    void standardGame(Color computer) {
        g.pos.board = g.pos.startBoard;
        g.pos.computerColor = computer;
        g.pos.opponentColor = otherColor(computer);
        drawBoard(con, g.pointer(), g.pos.board);
    }

    static void writeFile(const char* name, const char* text) { std::ofstream(name) << text; }

    // One annotated computer entry: notation, score and the rest of the line.
    static constexpr const char* annotated = R"(\S+ \{score : -?\d+\.\d\d pv : [^}]*\})";

    // Rows 22, 24 and 25 from column 44 as the person sees them when a key is asked
    // for. Columns 1 to 43 of row 25 (the board's bottom edge) come along.
    struct Notices {
        std::string move;
        std::string outcome;
        std::string keys;
        std::string left25;
    };
    std::vector<Notices> noticesAtKeys;
    void watchNotices() {
        con.onReadKey = [this] {
            noticesAtKeys.push_back(
                {thinkRow(22), thinkRow(24), thinkRow(25), con.screen.text(1, 25, 43)});
        };
    }
};

// Shows the think rows as the program does and notes row 22 as each think starts.
class RowAtThinkStart final : public ThinkObserver {
  public:
    RowAtThinkStart(ScreenThinkView& view, const std::function<std::string()>& row)
        : view_(view), row_(row) {}
    void thinkStarted() override {
        view_.thinkStarted();
        rows.push_back(row_());
    }
    void iterationDone(const IterationReport& report) override { view_.iterationDone(report); }
    std::vector<std::string> rows;

  private:
    ScreenThinkView& view_;
    std::function<std::string()> row_;
};

TEST_F(LocalGameTest, PersonAsWhitePlaysTheComputerAndQuits) {
    standardGame(Black);
    con.pushKeys("e2e4q");
    const char endKey = playLocalGame(g);
    EXPECT_EQ(endKey, 'q');
    EXPECT_TRUE(g.progress.quitRequested);
    EXPECT_TRUE(con.keys.empty());
    EXPECT_EQ(con.keysAfterScriptEnd, 0);  // no key was awaited after Q
    // The computer's reply, its score and line: the full move is the game's last
    // line (no empty line after it).
    const std::string record = fileText("game.1");
    EXPECT_TRUE(
        std::regex_match(record, std::regex(std::string(R"(1\. e4 )") + annotated + "\r\n")))
        << record;
    EXPECT_EQ(fileText("gamenum.txt"), "1");
    EXPECT_EQ(g.progress.moveNumber, 2);
    EXPECT_EQ(g.progress.moveHistory[1][White].str(), "e2e4");
    EXPECT_FALSE(g.progress.moveHistory[1][Black].empty());
    EXPECT_FALSE(g.progress.nonStandardStart);
    // The screen is cleared at the end of the game.
    EXPECT_EQ(con.screen.lineText(1), std::string(80, ' '));
    // Q is no end of the game to tell about.
    EXPECT_EQ(con.textFlow.find("Any key"), std::string::npos);
}

TEST_F(LocalGameTest, ComputerAsWhiteOpensAndAQuitLeavesItsEntryAlone) {
    standardGame(White);
    con.pushKeys("q");
    EXPECT_EQ(playLocalGame(g), 'q');
    const std::string record = fileText("game.1");
    EXPECT_TRUE(std::regex_match(record, std::regex(std::string(R"(1\. )") + annotated + "\r\n")))
        << record;
}

TEST_F(LocalGameTest, StalemateOfThePersonEndsTheGameAndAKeyStartsTheNext) {
    setUp("7k/8/8/8/8/8/5q2/7K w - -", White);
    writeFile("gamenum.txt", "255");
    con.pushKeys("n");
    EXPECT_EQ(playLocalGame(g), 'n');
    EXPECT_TRUE(g.progress.gameOver);
    EXPECT_FALSE(g.progress.quitRequested);
    EXPECT_EQ(fileText("game.0"), "\r\n");  // the number wraps after 255
    EXPECT_EQ(fileText("gamenum.txt"), "0");
    EXPECT_TRUE(g.progress.nonStandardStart);
}

// At the end of a game PageDown (0, then the scan code of Q) neither ends the
// program nor starts the next game: the wait goes on for a key with a character.
TEST_F(LocalGameTest, AKeyWithoutACharacterDoesNotEndTheFinalWait) {
    setUp("7k/8/8/8/8/8/5q2/7K w - -", White);
    con.pushKeys(std::string("\0Q\0Hn", 5));
    EXPECT_EQ(playLocalGame(g), 'n');
    EXPECT_TRUE(con.keys.empty());
    EXPECT_EQ(con.keysAfterScriptEnd, 0);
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
        EXPECT_EQ(playLocalGame(g), 'x');
        EXPECT_EQ(fileText("game.1"), c.record);
    }
}

TEST_F(LocalGameTest, TheEndOfTheGameSaysHowItEndedWhileTheKeyIsAwaited) {
    struct Case {
        const char* fen;
        const char* moves;
        const char* outcome;  // from column 44 of row 24; row 25 names the keys
    };
    const std::vector<Case> cases = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - -", "a1a8", "Checkmate, you win."},
        {"7k/8/8/8/8/5b2/6q1/7K w - -", "", "Checkmate, you lose."},
        {"k7/8/8/1Q6/8/8/8/7K w - -", "b5b6", "Stalemate."},
        {"7k/8/8/8/8/8/5q2/7K w - -", "", "Stalemate."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        restart();
        setUp(c.fen, White);
        drawBoard(con, g.pointer(), g.pos.board);
        const std::string boardLine25 = con.screen.text(1, 25, 43);
        noticesAtKeys.clear();
        watchNotices();
        con.pushKeys(std::string(c.moves) + "x");
        EXPECT_EQ(playLocalGame(g), 'x');
        ASSERT_FALSE(noticesAtKeys.empty());
        // Both whole within the 80 columns.
        EXPECT_EQ(noticesAtKeys.back().outcome, c.outcome);
        EXPECT_EQ(noticesAtKeys.back().keys, "Any key: new game, Q: quit");
        // Nothing of it while the move was typed, and the board's bottom line stays.
        for (std::size_t i = 0; i + 1 < noticesAtKeys.size(); ++i) {
            EXPECT_EQ(noticesAtKeys[i].keys, "") << "key " << i;
        }
        EXPECT_EQ(noticesAtKeys.back().left25, boardLine25);
        EXPECT_EQ(con.keysAfterScriptEnd, 0);
    }
}

// The rank digits in column 42 (rows 3, 6, ..., 24), top to bottom.
std::string rankDigits(const MemoryConsole& con) {
    std::string digits;
    for (int row = 1; row <= 8; ++row) {
        digits += con.screen.text(rankDigitColumn, squareLetterLine(row), 1);
    }
    return digits;
}

TEST_F(LocalGameTest, TheBoardNamesItsRanksAndTheSideThePersonPlaysAndRKeepsThem) {
    g.settings.colorChoice = White;  // the computer
    ASSERT_TRUE(setUpNewGame(g));
    EXPECT_EQ(rankDigits(con), "87654321");
    EXPECT_EQ(thinkRow(23), "You play Black");
    // Column 43 stays free between the digits and the thinking.
    for (int line = 1; line <= 25; ++line) EXPECT_EQ(con.screen.text(43, line, 1), " ") << line;

    struct Seen {
        std::string digits, move, side;
    };
    std::vector<Seen> seen;
    con.onReadKey = [&] { seen.push_back({rankDigits(con), thinkRow(22), thinkRow(23)}); };
    con.pushKeys("e7rq");
    EXPECT_EQ(playLocalGame(g), 'q');
    ASSERT_EQ(seen.size(), 4u);
    std::smatch m;
    const std::string record = fileText("game.1");
    ASSERT_TRUE(std::regex_search(record, m, std::regex(R"(^1\. (\S+) )"))) << record;
    // The computer's think left the side's row as it was; R brings every notice back.
    for (const Seen& s : seen) {
        EXPECT_EQ(s.digits, "87654321");
        EXPECT_EQ(s.move, "Computer: " + m[1].str());
        EXPECT_EQ(s.side, "You play Black");
    }
}

TEST_F(LocalGameTest, AMatingMoveIsNamedWithTheMateMark) {
    setUp("6k1/5ppp/8/8/8/8/8/R5K1 w - -", Black);
    watchNotices();
    con.pushKeys("x");
    EXPECT_EQ(playLocalGame(g), 'x');
    ASSERT_EQ(noticesAtKeys.size(), 1u);
    EXPECT_EQ(noticesAtKeys[0].move, "Computer: Ra8#");
    EXPECT_EQ(noticesAtKeys[0].outcome, "Checkmate, you lose.");
    // The record keeps the notation the program writes.
    EXPECT_EQ(fileText("game.1").substr(0, 10), "1. Ra8+ {s");
}

TEST_F(LocalGameTest, AGameFromAnotherArraySavesItsStartBesideItsRecord) {
    setUp("rnbqkbnr/8/8/pppppppp/PPPPPPPP/8/8/RNBQKBNR w KQkq -", Black);
    writeFile("game.2.fen", "stale\n");  // left from a game 2 long gone
    con.pushKeys("q");
    playLocalGame(g);
    EXPECT_EQ(fileText("game.1.fen"), "rnbqkbnr/8/8/pppppppp/PPPPPPPP/8/8/RNBQKBNR w KQkq - 0 1\n");
    EXPECT_EQ(g.record.startsSaved, std::vector<std::uint8_t>{1});

    // A game from the standard array in a new file leaves no start file of its number.
    restart();
    writeFile("gamenum.txt", "1");
    writeFile("game.2.fen", "stale\n");
    standardGame(Black);
    con.pushKeys("q");
    playLocalGame(g);
    EXPECT_FALSE(std::filesystem::exists("game.2.fen"));
    EXPECT_TRUE(g.record.startsSaved.empty());
}

TEST_F(LocalGameTest, RowTwentyTwoNamesTheComputersMoveUntilItsNextThinkStarts) {
    standardGame(Black);
    RowAtThinkStart atThinkStart(state->thinkView, [this] { return thinkRow(22); });
    g.engine.observer = &atThinkStart;
    watchNotices();
    con.pushKeys("e2e4d2d4q");
    EXPECT_EQ(playLocalGame(g), 'q');

    const std::string record = fileText("game.1");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(
        record, m, std::regex(R"(1\. e4 (\S+) \{[^}]*\}\r\n2\. d4 (\S+) \{[^}]*\}\r\n)")))
        << record;
    ASSERT_EQ(noticesAtKeys.size(), 9u);
    EXPECT_EQ(noticesAtKeys[0].move, "");  // the person opens
    for (std::size_t key = 1; key < 4; ++key) EXPECT_EQ(noticesAtKeys[key].move, "");
    for (std::size_t key = 4; key < 8; ++key) {
        EXPECT_EQ(noticesAtKeys[key].move, "Computer: " + m[1].str()) << "key " << key;
    }
    EXPECT_EQ(noticesAtKeys[8].move, "Computer: " + m[2].str());
    // Each think starts on a blank row 22, the previous move's line gone.
    EXPECT_EQ(atThinkStart.rows, (std::vector<std::string>{"", ""}));
}

TEST_F(LocalGameTest, ABookMoveIsNamedAsOneOnRowTwentyTwo) {
    standardGame(White);
    g.settings.bookEnabled = true;
    g.book.folder = VANTRELL_BINARY_DIR;
    watchNotices();
    con.pushKeys("q");
    EXPECT_EQ(playLocalGame(g), 'q');
    std::smatch m;
    const std::string record = fileText("game.1");
    ASSERT_TRUE(std::regex_match(record, m, std::regex(R"(1\. (\S+)\r\n)"))) << record;
    ASSERT_EQ(noticesAtKeys.size(), 1u);
    EXPECT_EQ(noticesAtKeys[0].move, "Book: " + m[1].str());
}

TEST_F(LocalGameTest, TestProblemWithBlackToMoveIsOneComputerMove) {
    setUp("r5k1/5ppp/8/8/8/8/5PPP/6K1 b - -", White);
    g.pos.computerColor = Black;
    g.pos.opponentColor = White;
    g.pos.sideToMove = Black;
    g.settings.testMode = true;
    g.settings.testProblemNumber = 0;
    g.tests.problemsRun = 2;  // a later problem of a whole suite: same game file
    g.record.gameNumber = 5;  // the number the suite's first problem took
    g.tests.bestMoves[1] = "Ra1+";
    g.pos.hasCastled = {0, 1, 1};
    writeFile("gamenum.txt", "5");
    EXPECT_EQ(playLocalGame(g), 'q');
    EXPECT_EQ(g.pos.sideToMove, NoColor);
    EXPECT_TRUE(g.pos.hasCastled[White]);  // test mode keeps what the problem set
    const std::string record = fileText("game.5");
    EXPECT_TRUE(std::regex_match(record, std::regex(std::string(" ") + annotated + "\r\n\r\n")))
        << record;
    EXPECT_EQ(fileText("gamenum.txt"), "5");
    EXPECT_EQ(con.keysAfterScriptEnd, 0);
    // A test problem shows its think rows alone.
    EXPECT_EQ(con.textFlow.find("Computer: "), std::string::npos);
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
        g.settings.wildVariant = static_cast<std::uint8_t>(c.wild);
        g.pos.hasCastled = {0, 1, 0};
        g.progress.moveHistory[3][White] = coordTextFrom("a2a3");
        g.progress.moveNumber = 9;
        g.progress.predictedReplyPlayed = true;
        g.book.bookState[White].gameCount = 7;
        g.engine.search.timeCredit = 12;
        g.engine.think.ponderTimeUp = true;
        con.pushKeys("q");
        playLocalGame(g);
        EXPECT_EQ(g.pos.hasCastled[White], c.castled);
        EXPECT_EQ(g.pos.hasCastled[Black], c.castled);
        EXPECT_TRUE(g.progress.moveHistory[3][White].empty());
        EXPECT_EQ(g.progress.moveNumber, 1);
        EXPECT_FALSE(g.progress.predictedReplyPlayed);
        EXPECT_EQ(g.book.bookState[White].gameCount, 0);
        EXPECT_EQ(g.engine.search.timeCredit, 0);
        EXPECT_FALSE(g.engine.think.ponderTimeUp);
    }
}

}  // namespace
}  // namespace vantrell
