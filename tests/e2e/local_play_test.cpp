// The built program played in a real 80x25 terminal: typed moves, the computer's
// answers, mouse clicks sent as xterm reports, the options, and the record file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../support/temp_dir.h"
#include "../support/tmux_session.h"
#include "console/screen_layout.h"

namespace vantrell::e2e {
namespace {

using testing::readFileBytes;
using testing::TempDirectory;
using testing::TmuxSession;

// Column and line of a square's letter on the large board ("e2" -> 23, 21).
int letterColumn(const char* square) {
    return squareLetterColumn(square[0] - 'a' + 1);
}
int letterLine(const char* square) {
    return squareLetterLine('9' - square[1]);
}

// An xterm SGR report of the left button going down (M) or up (m) on a cell.
std::string mouseReport(int column, int line, char final) {
    return "\x1b[<0;" + std::to_string(column) + ";" + std::to_string(line) + final;
}

// text with spaces after it to make width characters.
std::string padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

class LocalPlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testing::tmuxAvailable()) << "tmux is missing; scripts/setup.sh installs it";
    }

    // Starts the program with the arguments (separated by spaces) in the test's folder.
    void start(const std::string& arguments) {
        std::vector<std::string> args;
        std::istringstream words(arguments);
        for (std::string word; words >> word;) args.push_back(word);
        session = std::make_unique<TmuxSession>(args, 80, 25, folder.path());
        ASSERT_TRUE(session->waitForText(1, 1, "|----")) << session->dump();
    }

    char letter(const char* square) {
        return session->text(letterColumn(square), letterLine(square), 1)[0];
    }

    void click(int column, int line) {
        session->sendBytes(mouseReport(column, line, 'M') + mouseReport(column, line, 'm'));
    }
    void clickSquare(const char* square) { click(letterColumn(square), letterLine(square)); }

    // Waits for the person's turn: the prompt, or the cursor parked for the mouse.
    bool personToMove() {
        return session->waitForText(promptColumn, promptLine, "Enter move :      ");
    }
    // Waits for the computer's think rows and its move (the next prompt).
    bool computerAnswered() {
        return session->waitFor([&] {
            return session->text(thinkColumn, 1, 3) == "D: " &&
                   session->text(promptColumn, promptLine, 12) == "Enter move :";
        });
    }
    bool quitsWithExitCodeZero() {
        session->type("Q");
        return session->waitForExit() == 0;
    }

    TempDirectory folder;
    std::unique_ptr<TmuxSession> session;
};

// One annotated computer entry of the record: notation, score and line.
const std::string annotated = R"(\S+ \{score : -?\d+\.\d\d pv : [^}]*\})";

TEST_F(LocalPlayTest, PersonTypesMovesAndTheComputerAnswers) {
    start("/color:b /sd:2 /book:off");
    ASSERT_TRUE(personToMove()) << session->dump();
    EXPECT_EQ(session->text(44, 1, 36), std::string(36, ' '));  // the computer has not moved

    session->type("E2");
    ASSERT_TRUE(session->waitForText(44, 24, "Enter move : E2-")) << session->dump();
    session->type("E4");
    ASSERT_TRUE(computerAnswered()) << session->dump();
    EXPECT_EQ(letter("e4"), 'P');
    EXPECT_EQ(letter("e2"), ' ');
    EXPECT_EQ(session->text(44, 2, 7), "score: ");
    EXPECT_EQ(session->text(44, 3, 4), "pv: ");

    session->type("e2e5");
    ASSERT_TRUE(session->waitForText(44, 25, "e2-e5 : Illegal Move!")) << session->dump();
    EXPECT_EQ(session->text(44, 24, 18), "Enter move :      ");

    session->type("R");  // the redraw clears the message and the think rows
    ASSERT_TRUE(session->waitForText(44, 25, std::string(21, ' '))) << session->dump();
    EXPECT_EQ(session->text(44, 1, 3), "   ");
    EXPECT_EQ(letter("e4"), 'P');
    EXPECT_EQ(letter("e1"), 'K');

    ASSERT_TRUE(quitsWithExitCodeZero()) << session->dump();
    const std::string record = readFileBytes(folder.path() / "game.1");
    EXPECT_TRUE(std::regex_match(record, std::regex(R"(1\. e4 )" + annotated + "\r\n"))) << record;
    EXPECT_EQ(readFileBytes(folder.path() / "gamenum.txt"), "1");
}

TEST_F(LocalPlayTest, LeavingNamesTheGameFileOnTheRestoredTerminal) {
    start("/color:b /sd:1 /book:off");
    ASSERT_TRUE(personToMove()) << session->dump();
    ASSERT_TRUE(quitsWithExitCodeZero()) << session->dump();
    const std::string expected =
        "Game 1 saved in " + std::filesystem::canonical(folder.path()).string() + "/game.1";
    bool found = false;
    for (const std::string& line : session->screen()) found = found || line == expected;
    EXPECT_TRUE(found) << "looked for: " << expected << "\n" << session->dump();
}

TEST_F(LocalPlayTest, ComputerAsWhiteMovesFirstWithinItsTime) {
    start("/color:w /st:1 /book:off");
    ASSERT_TRUE(personToMove()) << session->dump();
    EXPECT_EQ(session->text(44, 1, 3), "D: ");
    const std::string moveLine = session->text(44, 22, 37);
    ASSERT_TRUE(quitsWithExitCodeZero()) << session->dump();
    const std::string record = readFileBytes(folder.path() / "game.1");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(record, m, std::regex(R"(1\. (\S+) \{[^}]*\}\r\n)"))) << record;
    EXPECT_EQ(moveLine, padded("Computer: " + m[1].str(), 37));
}

TEST_F(LocalPlayTest, ABookMoveShowsNoThinkingButIsNamed) {
    start("/color:w /st:1");
    ASSERT_TRUE(personToMove()) << session->dump();
    for (int line = 1; line <= 21; ++line) {
        EXPECT_EQ(session->text(44, line, 36), std::string(36, ' ')) << "line " << line;
    }
    const std::string moveLine = session->text(44, 22, 37);
    ASSERT_TRUE(quitsWithExitCodeZero()) << session->dump();
    const std::string record = readFileBytes(folder.path() / "game.1");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(record, m, std::regex(R"(1\. (\S+)\r\n)"))) << record;
    EXPECT_EQ(moveLine, padded("Book: " + m[1].str(), 37));
}

TEST_F(LocalPlayTest, MouseClicksMakeMoves) {
    start("/mouse /color:b /sd:2 /book:off");
    clickSquare("e2");
    clickSquare("e4");
    ASSERT_TRUE(session->waitFor([&] { return session->text(44, 1, 3) == "D: "; }))
        << session->dump();
    EXPECT_EQ(letter("e4"), 'P');

    // Two clicks on one square do nothing; a click on the think rows or the board's
    // right border is ignored; then a click on an enemy piece is illegal.
    clickSquare("d2");
    clickSquare("d2");
    clickSquare("d2");
    click(41, letterLine("d4"));
    click(60, 5);
    clickSquare("d7");
    ASSERT_TRUE(session->waitForText(44, 25, "d2-d7 : Illegal Move!")) << session->dump();
    EXPECT_EQ(letter("d2"), 'P');

    // The mouse still works after the message, and Q still quits.
    clickSquare("g1");
    clickSquare("f3");
    ASSERT_TRUE(session->waitFor([&] { return letter("f3") == 'N'; })) << session->dump();
    ASSERT_TRUE(quitsWithExitCodeZero()) << session->dump();
    const std::string record = readFileBytes(folder.path() / "game.1");
    EXPECT_TRUE(std::regex_search(record, std::regex(R"(^1\. e4 )" + annotated + "\r\n2\\. Nf3 ")))
        << record;
}

// A key typed between the two clicks neither freezes the program nor loses the
// click that follows it.
TEST_F(LocalPlayTest, AKeyBetweenTheClicksIsDropped) {
    start("/mouse /color:b /sd:2 /book:off");
    clickSquare("e2");
    session->type("x");
    clickSquare("e4");
    ASSERT_TRUE(session->waitFor([&] { return session->text(44, 1, 3) == "D: "; }))
        << session->dump();
    EXPECT_EQ(letter("e4"), 'P');
    EXPECT_EQ(letter("e2"), ' ');
    ASSERT_TRUE(quitsWithExitCodeZero()) << session->dump();
}

struct VariantCase {
    const char* arguments;
    std::vector<std::pair<const char*, char>> squares;  // letters after the computer's move
};

TEST_F(LocalPlayTest, WildVariantsStartFromTheirArrays) {
    const std::vector<VariantCase> cases = {
        // Pieces at the wrong ends: only the knights can move, so the rooks stay.
        {"/wild:5 /color:w /sd:1 /book:off", {{"a8", 'R'}, {"h1", 'r'}, {"a7", 'P'}}},
        // Pawns on the fifth rank and none on the seventh (Black has not moved yet).
        {"/wild:8 /color:w /sd:1", {{"a7", ' '}, {"h7", ' '}, {"a8", 'r'}, {"e8", 'k'}}},
        // King and queen of Black change places.
        {"/wild:0 /color:b /sd:1", {{"d8", 'k'}, {"e8", 'q'}, {"e1", 'K'}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        start(c.arguments);
        ASSERT_TRUE(personToMove()) << session->dump();
        for (const auto& [square, expected] : c.squares)
            EXPECT_EQ(letter(square), expected) << square;
        ASSERT_TRUE(quitsWithExitCodeZero()) << session->dump();
        session.reset();
    }
}

}  // namespace
}  // namespace vantrell::e2e
