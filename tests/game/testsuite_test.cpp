/*
 * Tests the scoring of a chess test-suite run, from judging one answer to printing the totals. A
 * problem's number and best moves go into a TestCounters, judgeAnswer compares an answer with
 * those moves and adds its depth and seconds to the totals, and the report and progress functions
 * turn the same counters into text. The number must be set before the answer is judged, because a
 * wrong answer is filed under the number standing there at that moment.
 */
#include "game/testsuite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/memory_console.h"

namespace vantrell {
namespace {

// Fills from slot 1, so slot 0 and the slots after the last move stay empty strings, and a list
// can hold at most ten moves. An empty answer equals those empty slots, so the matcher has to turn
// it down explicitly.
std::array<std::string, 11> bestMovesOf(std::initializer_list<const char*> moves) {
    std::array<std::string, 11> best{};
    int k = 1;
    for (const char* m : moves) best[k++] = m;
    return best;
}

TEST(TestSuiteTest, AnswersMatchExactlyOrAsTheCheckFormOfAMate) {
    struct Case {
        std::array<std::string, 11> best;
        const char* answer;
        bool right;
    };
    const Case cases[] = {
        {bestMovesOf({"Bb5"}), "Bb5", true},
        {bestMovesOf({"Qxf7+", "Nd5"}), "Nd5", true},  // any of the best moves
        {bestMovesOf({"Qxf7+"}), "Qxf7", false},       // the check sign is part of it
        {bestMovesOf({"bb5"}), "Bb5", false},          // letter case counts
        {bestMovesOf({"Qh7#"}), "Qh7+", true},         // mate written with '#'
        {bestMovesOf({"Qh7#"}), "Qh7", false},         // ... needs the '+'
        {bestMovesOf({"Qh7#"}), "Qg7+", false},
        {bestMovesOf({"Qh7#"}), "Qh7=Q+", true},  // only the first characters count
        {bestMovesOf({"o-o"}), "o-o", true},
        {bestMovesOf({"O-O"}), "o-o", false},  // castling only as the program writes it
        {bestMovesOf({}), "", false},          // no answer never matches
        {bestMovesOf({"Rg3"}), "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(answerMatches(c.best, c.answer), c.right)
            << "answer \"" << c.answer << "\" against " << c.best[1];
    }
}

TEST(TestSuiteTest, ThreeProblemsOneRightGiveTheReportLines) {
    TestCounters t;
    t.problemsRun = 1;
    t.bestMoves = bestMovesOf({"Qg6"});
    EXPECT_FALSE(judgeAnswer(t, "Qh5", 5, 2));
    t.problemsRun = 2;
    t.bestMoves = bestMovesOf({"Rxb2"});
    EXPECT_TRUE(judgeAnswer(t, "Rxb2", 6, 1));
    t.problemsRun = 3;
    t.bestMoves = bestMovesOf({"Rg3"});
    EXPECT_FALSE(judgeAnswer(t, "Qe1", 6, 3));
    EXPECT_EQ(t.testAnswer, "Qe1");

    // The three calls add up to 2 + 1 + 3 = 6 seconds and 5 + 6 + 6 = 17 plies of depth; 1 right
    // of 3 gives 33.33%.
    const std::vector<std::string> expected = {
        "Test Information",        "",
        "Test : mini.epd",         "Number of Problems : 3",
        "Number Correct : 1",      "Number Wrong : 2",
        "Percent Right : 33.33%",  "Percent Wrong : 66.67%",
        "Time Used : 6 seconds",
        "Average Depth : 5 plies",  // 17 div 3
        "Problems Missed : 1 3 ",
    };
    EXPECT_EQ(testReportLines(t, "mini"), expected);
}

TEST(TestSuiteTest, AllSolvedLeavesTheMissedListEmptyAndUnjudgedProblemsCount) {
    TestCounters t;
    t.problemsRun = 1;
    t.bestMoves = bestMovesOf({"Qg6"});
    judgeAnswer(t, "Qg6", 4, 0);
    t.problemsRun = 2;  // a problem without a legal move: counted, not judged
    // Judged or not, both problems divide the totals: 1 right of 2 is 50%, and depth 4 over 2
    // problems averages 2.
    const std::vector<std::string> lines = testReportLines(t, "wac");
    EXPECT_EQ(lines[3], "Number of Problems : 2");
    EXPECT_EQ(lines[4], "Number Correct : 1");
    EXPECT_EQ(lines[6], "Percent Right : 50.00%");
    EXPECT_EQ(lines[8], "Time Used : 0 seconds");
    EXPECT_EQ(lines[9], "Average Depth : 2 plies");
    EXPECT_EQ(lines[10], "Problems Missed : ");
}

TEST(TestSuiteTest, MissedListKeepsEveryNumber) {
    TestCounters t;
    t.bestMoves = bestMovesOf({"Qg6"});
    std::string expected;
    for (int n = 1; n <= 300; ++n) {
        t.problemsRun = static_cast<std::int16_t>(n);
        judgeAnswer(t, "Kh1", 1, 0);
        expected += std::to_string(n) + ' ';
    }
    // The numbers 1 to 300 with their spaces come to 18 + 270 + 804 = 1092 characters, so the
    // comparison below really covers a long list.
    ASSERT_GT(expected.size(), 255u);
    EXPECT_EQ(t.missedProblems, expected);
}

TEST(TestSuiteTest, ReportIsWrittenInYellowOnAClearedScreen) {
    MemoryConsole console;
    TestCounters t;
    t.problemsRun = 3;
    t.problemsCorrect = 1;
    t.missedProblems = "1 3 ";
    // Row 12 lies just below the eleven report lines, so printing alone would not overwrite this
    // text; it goes only if the screen is cleared.
    console.gotoXY(50, 12);
    console.write("left over");
    printTestReport(console, t, "wac");

    EXPECT_EQ(console.screen.text(1, 1, 16), "Test Information");
    EXPECT_EQ(console.screen.cell(1, 1).color, 14);
    EXPECT_EQ(console.screen.text(1, 3, 14), "Test : wac.epd");
    EXPECT_EQ(console.screen.text(1, 7, 22), "Percent Right : 33.33%");
    EXPECT_EQ(console.screen.text(1, 11, 22), "Problems Missed : 1 3 ");
    EXPECT_EQ(console.screen.cell(1, 11).color, 14);
    EXPECT_EQ(console.screen.lineText(12).find_first_not_of(' '), std::string::npos);
    // The yellow must not carry over into what is written next, so the text colour has to be back
    // at 7.
    EXPECT_EQ(console.screen.textColor(), 7);
}

// A run longer than 32,767 problems counts on, as the outer loop counts: one
// more problem, then its answer.
TEST(TestSuiteTest, CountsGoPastThirtyTwoThousandProblems) {
    TestCounters t;
    t.bestMoves = bestMovesOf({"Rg3"});
    for (int k = 1; k <= 40000; ++k) {
        ++t.problemsRun;
        judgeAnswer(t, k % 4 == 0 ? "Rg3" : "Qe1", 4, 1);
        // 32768 divides by 4, so this problem is answered right; that is also why the missed list
        // below goes from 32767 straight to 32769.
        if (k == 32768) {
            EXPECT_EQ(testProgressLine(t, ""), "Problem 32768: Rg3  bm Rg3  right  depth 4  1 s");
        }
    }
    const std::vector<std::string> report = testReportLines(t, "big");
    EXPECT_EQ(report[3], "Number of Problems : 40000");
    EXPECT_EQ(report[4], "Number Correct : 10000");
    EXPECT_EQ(report[5], "Number Wrong : 30000");
    EXPECT_EQ(report[6], "Percent Right : 25.00%");
    EXPECT_EQ(report[8], "Time Used : 40000 seconds");
    EXPECT_EQ(report[9], "Average Depth : 4 plies");
    EXPECT_TRUE(report[10].starts_with("Problems Missed : 1 2 3 5 ")) << report[10].substr(0, 40);
    EXPECT_NE(report[10].find(" 32766 32767 32769 "), std::string::npos);
    EXPECT_TRUE(report[10].ends_with(" 39997 39998 39999 "));
}

TEST(TestSuiteTest, ProgressLineTellsHowTheProblemWent) {
    TestCounters t;
    t.problemsRun = 3;
    t.bestMoves = bestMovesOf({"Ba2", "Nxf7"});
    judgeAnswer(t, "Nxf7", 7, 2);
    EXPECT_EQ(testProgressLine(t, "WAC.022"),
              "Problem 3 (WAC.022): Nxf7  bm Ba2 Nxf7  right  depth 7  2 s");
    t.problemsRun = 4;
    // The counters still hold Nxf7, depth 7 and 2 seconds from problem 3; with the flag cleared,
    // none of that may show in the line for problem 4.
    t.answerJudged = false;
    EXPECT_EQ(testProgressLine(t, ""), "Problem 4: no legal move  bm Ba2 Nxf7  not judged");
}

// An id or best move from the suite file that holds control bytes is shown
// escaped, so the progress line cannot drive the terminal it is printed on.
TEST(TestSuiteTest, ProgressLineEscapesControlBytesFromTheFile) {
    TestCounters t;
    t.problemsRun = 1;
    t.bestMoves = bestMovesOf({"Rg3\x1b[5m"});
    // Rg3 is wrong here because the best move is compared with its control bytes and what follows
    // them, not just by its readable start.
    judgeAnswer(t, "Rg3", 5, 1);
    EXPECT_EQ(testProgressLine(t, "WAC\x1b]0;owned\x07.001"),
              "Problem 1 (WAC\\x1b]0;owned\\x07.001): Rg3  bm Rg3\\x1b[5m  wrong  depth 5  1 s");
}

}  // namespace
}  // namespace vantrell
