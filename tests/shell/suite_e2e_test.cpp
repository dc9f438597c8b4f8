// Test-suite runs of the built program: with pipes as a script would start it,
// and in a terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../support/temp_dir.h"
#include "../support/tmux_session.h"
#include "process_helpers.h"

namespace vantrell {
namespace {

using namespace testing_support;
using testing::readFileBytes;
using testing::TempDirectory;
using testing::TmuxSession;
using testing::writeFileBytes;

// Three problems with one answer each that no engine can miss (a free piece);
// the first names that capture, the other two name another move.
const std::string freeQueen = "4k3/8/8/3q4/8/8/8/3RK3 w - - bm Rxd5; id \"free queen\";";
const std::string blackTakes = "3rk3/8/8/8/3Q4/8/8/4K3 b - - bm Kf7; id \"black takes\";";
const std::string freeKnight = "4k3/8/8/8/8/8/6n1/4K1R1 w - - bm Kd2; id \"free knight\";";
const std::string stalemate = "7k/5Q2/6K1/8/8/8/8/8 b - - bm Kh8; id \"stalemate\";";

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The report as printed, with the time line (which depends on the machine)
// checked for its form and then set to "Time Used : T seconds".
std::vector<std::string> reportOf(const std::string& out) {
    std::vector<std::string> lines = linesOf(out);
    for (std::string& line : lines) {
        if (std::regex_match(line, std::regex("Time Used : [0-9]+ seconds"))) {
            line = "Time Used : T seconds";
        }
    }
    return lines;
}

TEST(SuiteEndToEndTest, ThreeProblemsOneRight) {
    TempDirectory dir;
    writeFileBytes("mini.epd", freeQueen + "\r\n" + blackTakes + "\r\n" + freeKnight + "\r\n");
    writeFileBytes("gamenum.txt", "6");
    const RunResult run = runWithPipes({"/test:mini", "/st:10", "/sd:3"});
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;

    const std::vector<std::string> expected = {
        "Test Information",       "",
        "Test : mini.epd",        "Number of Problems : 3",
        "Number Correct : 1",     "Number Wrong : 2",
        "Percent Right : 33.33%", "Percent Wrong : 66.67%",
        "Time Used : T seconds",  "Average Depth : 3 plies",
        "Problems Missed : 2 3 ",
    };
    EXPECT_EQ(reportOf(run.out), expected) << run.out;

    const std::vector<std::string> progress = linesOf(run.err);
    ASSERT_EQ(progress.size(), 3u) << run.err;
    EXPECT_TRUE(std::regex_match(
        progress[0],
        std::regex(R"(Problem 1 \(free queen\): Rxd5  bm Rxd5  right  depth 3  [0-9]+ s)")))
        << progress[0];
    EXPECT_TRUE(std::regex_match(
        progress[1],
        std::regex(R"(Problem 2 \(black takes\): Rxd4\+?  bm Kf7  wrong  depth 3  [0-9]+ s)")))
        << progress[1];
    EXPECT_TRUE(std::regex_match(
        progress[2],
        std::regex(R"(Problem 3 \(free knight\): Rxg2  bm Kd2  wrong  depth 3  [0-9]+ s)")))
        << progress[2];

    // One game file for the whole run, and the number one higher.
    EXPECT_EQ(readFileBytes("gamenum.txt"), "7");
    EXPECT_FALSE(std::filesystem::exists("game.8"));
    const std::vector<std::string> record = linesOf(readFileBytes("game.7"));
    ASSERT_EQ(record.size(), 4u) << readFileBytes("game.7");
    EXPECT_EQ(record[0].rfind("1. Rxd5 {score : ", 0), 0u) << record[0];
    EXPECT_EQ(record[1].rfind(" Rxd4", 0), 0u) << record[1];  // Black first: a leading space
    EXPECT_EQ(record[2], "\r");                               // the end of that game
    EXPECT_EQ(record[3].rfind("1. Rxg2 {score : ", 0), 0u) << record[3];
}

TEST(SuiteEndToEndTest, AProblemWithoutALegalMoveIsCountedButNotJudged) {
    TempDirectory dir;
    writeFileBytes("stale.epd", stalemate + "\n" + freeQueen + "\n");
    const RunResult run = runWithPipes({"/test:stale", "/st:10", "/sd:3"});
    ASSERT_FALSE(run.timedOut);
    const std::vector<std::string> report = reportOf(run.out);
    ASSERT_EQ(report.size(), 11u) << run.out;
    EXPECT_EQ(report[3], "Number of Problems : 2");
    EXPECT_EQ(report[4], "Number Correct : 1");
    EXPECT_EQ(report[9], "Average Depth : 1 plies");  // only the judged problem's 3, div 2
    EXPECT_EQ(report[10], "Problems Missed : ");
    const std::vector<std::string> progress = linesOf(run.err);
    ASSERT_EQ(progress.size(), 2u) << run.err;
    EXPECT_EQ(progress[0], "Problem 1 (stalemate): no legal move  bm Kh8  not judged");
}

TEST(SuiteEndToEndTest, OneProblemWaitsForAKeyAndItsReportStaysOnTheTerminal) {
    TempDirectory dir;
    writeFileBytes("mini.epd", freeQueen + "\n" + blackTakes + "\n" + freeKnight + "\n");
    const std::string suite = (dir.path() / "mini").string();
    TmuxSession session({"/test:" + suite + ":2", "/st:10", "/sd:3"}, 80, 25);
    ASSERT_TRUE(session.started());
    // The answer is on the board (the rook on d4: line 15, column 18) ...
    ASSERT_TRUE(session.waitForScreen([](const std::vector<std::string>& s) {
        return s.size() >= 15 && s[14].size() >= 18 && s[14][17] == 'r';
    }));
    // ... and the program waits for a key before it reports.
    EXPECT_EQ(session.waitForExit(std::chrono::milliseconds(500)), -1);
    session.sendKeys("x");
    EXPECT_EQ(session.waitForExit(), 0);
    const std::vector<std::string> screen = session.screen();
    const std::string shown = [&] {
        std::string all;
        for (const std::string& line : screen) all += line + "\n";
        return all;
    }();
    EXPECT_NE(shown.find("Test Information\n\nTest : " + suite + ".epd\nNumber of Problems : 1\n"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("Problems Missed : 1\n"), std::string::npos)
        << shown;  // numbered 1, not 2
    // It keeps its yellow on the terminal's normal screen, from its first line to
    // its last.
    const std::string colored = session.screenWithColors();
    const std::size_t first = colored.find("\x1b[93mTest Information");
    const std::size_t last = colored.find("Problems Missed : 1");
    ASSERT_NE(first, std::string::npos) << colored;
    ASSERT_NE(last, std::string::npos) << colored;
    EXPECT_GT(colored.find('\x1b', first + 1), last) << colored;
}

}  // namespace
}  // namespace vantrell
