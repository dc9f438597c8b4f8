// A test-suite run through the program's outer loop, on the in-memory console.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "console/screen_layout.h"
#include "console/think_view.h"
#include "shell/program.h"
#include "support/memory_console.h"
#include "support/temp_dir.h"

namespace vantrell {
namespace {

using testing::TempDirectory;
using testing::writeFileBytes;

const std::string suiteOfThree =
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - bm Bb5; id \"one\";\r\n"
    "\r\n"
    "8/8/8/8/8/8/8/K6k w - - id \"no best move\";\r\n"
    "8/7p/5k2/5p2/p1p2P2/Pr1pPK2/1P1R3P/8 b - - bm Rxb2; id \"two\";\r\n"
    "5rk1/1ppb3p/p1pb4/6q1/3P1p1r/2P1R2P/PP1BQ1P1/5RKN w - - bm Rg3; id \"three\";\r\n"
    "\r\n";

// A program on the in-memory console whose messages are kept in a file.
struct SuiteRun {
    explicit SuiteRun(const std::vector<std::string>& parameters) {
        auto memory = std::make_unique<MemoryConsole>();
        // The pointer is taken before the console moves into the program, which owns it from then
        // on; con is valid only while program lives.
        con = memory.get();
        // Time limits therefore depend on how often the clock is read, not on the speed of the
        // machine.
        con->clockStepPerRead = 1;  // a hundredth of a second passes at every look at the clock
        program = std::make_unique<Program>(std::move(memory), std::make_unique<NoMouse>());
        program->applyCommandLine(parseCommandLine(parameters));
        messageFile = std::tmpfile();
        program->setMessageStream(messageFile);
    }
    // Closing a tmpfile() stream also deletes the file, so messages() has to be called while the
    // SuiteRun is alive.
    ~SuiteRun() { std::fclose(messageFile); }
    // Returns everything written so far, from the start of the file, on each call. Reading on to
    // EOF leaves the position at the end, so later messages are appended and not written over
    // earlier ones.
    std::string messages() {
        std::fflush(messageFile);
        std::rewind(messageFile);
        std::string text;
        // c stays an int until it has been compared with EOF, so that no byte of the text can be
        // taken for the end.
        for (int c = std::fgetc(messageFile); c != EOF; c = std::fgetc(messageFile)) {
            text.push_back(static_cast<char>(c));
        }
        return text;
    }
    Game& game() { return program->game(); }

    MemoryConsole* con = nullptr;
    std::unique_ptr<Program> program;
    std::FILE* messageFile = nullptr;
};

// The rows from column 44 (trailing blanks dropped).
std::string rowAt(const MemoryConsole& con, int line) {
    std::string text = con.screen.text(thinkColumn, line, thinkWidth);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Shows the think rows as the program does and keeps rows 22 and 23 as each
// think has started.
class RowsAtThinkStart final : public ThinkObserver {
  public:
    RowsAtThinkStart(ScreenThinkView& view, const MemoryConsole& con) : view_(view), con_(con) {}
    void thinkStarted() override {
        // The view has to draw first; sampled before this call, the rows would still show the
        // state before this think.
        view_.thinkStarted();
        rows.emplace_back(rowAt(con_, 22), rowAt(con_, 23));
    }
    void iterationDone(const IterationReport& report) override { view_.iterationDone(report); }
    // One pair for each think started: row 22 (the last answer), then row 23 (the count).
    std::vector<std::pair<std::string, std::string>> rows;

  private:
    ScreenThinkView& view_;
    const MemoryConsole& con_;
};

TEST(SuiteFlowTest, ThePersonWatchingSeesTheProblemOfTheTotalTheCountAndTheLastAnswer) {
    TempDirectory dir;
    writeFileBytes("three.epd", suiteOfThree);
    SuiteRun run({"/test:three", "/st:1", "/sd:2"});
    RowsAtThinkStart watch(run.program->state().thinkView, *run.con);
    // Takes the place of the engine's observer, so it must be set before run(); the screen is
    // still drawn because watch passes both calls on to the program's own view.
    run.game().engine.observer = &watch;
    EXPECT_EQ(run.program->run(), 0);
    ASSERT_EQ(watch.rows.size(), 3u);
    int solved = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // When problem i + 1 starts, row 22 shows the answer to problem i; at the first think
        // there is none yet and the row is blank.
        const auto& [answer, count] = watch.rows[i];
        EXPECT_EQ(count, "Problem " + std::to_string(i + 1) + " of 3, " + std::to_string(solved) +
                             " solved");
        if (i == 0) {
            EXPECT_EQ(answer, "");
            continue;
        }
        const char* best = i == 1 ? "Bb5" : "Rxb2";
        std::smatch m;
        // For i = 1 this accepts "1: Bb5 right" or, say, "1: Nc3 wrong, bm Bb5". The move played
        // is left open, as a short search need not find the best one.
        ASSERT_TRUE(std::regex_match(
            answer, m, std::regex(std::to_string(i) + R"(: \S+ (right|wrong, bm )" + best + ")")))
            << answer;
        if (m[1] == "right") ++solved;
    }
    // No think starts after the last problem, so its result never reaches watch.rows and is taken
    // from the counters.
    const int lastRight = run.game().tests.answerRight ? 1 : 0;
    EXPECT_EQ(run.game().tests.problemsCorrect, solved + lastRight);
}

TEST(SuiteFlowTest, ASingleProblemSaysWhetherItWasRightBeforeTheKeyIsAwaited) {
    TempDirectory dir;
    writeFileBytes("three.epd", suiteOfThree);
    SuiteRun run({"/test:three:3", "/st:1", "/sd:3"});
    std::vector<std::string> seen;
    // Samples the rows at the moment the program asks for a key, which proves that they are drawn
    // before the wait and not after it.
    run.con->onReadKey = [&] {
        seen = {rowAt(*run.con, 22), rowAt(*run.con, 23), rowAt(*run.con, 25)};
    };
    run.con->pushKeys("x");
    EXPECT_EQ(run.program->run(), 0);
    ASSERT_EQ(seen.size(), 3u);
    // Either result passes; what is checked is that both rows agree with the counter.
    const bool right = run.game().tests.problemsCorrect == 1;
    EXPECT_TRUE(std::regex_match(seen[0],
                                 std::regex(right ? R"(3: Rg3 right)" : R"(3: \S+ wrong, bm Rg3)")))
        << seen[0];
    // The problem keeps its number in the suite, 3 of 3, although it is the only one run.
    EXPECT_EQ(seen[1], "Problem 3 of 3, " + std::string(right ? "1" : "0") + " solved");
    EXPECT_EQ(seen[2], "Any key: the report");
}

TEST(SuiteFlowTest, WholeSuiteRunsEveryUsableLineAndReports) {
    TempDirectory dir;
    writeFileBytes("three.epd", suiteOfThree);
    SuiteRun run({"/test:three", "/st:1", "/sd:3"});
    EXPECT_EQ(run.program->run(), 0);
    EXPECT_EQ(run.game().tests.problemsRun, 3);
    EXPECT_FALSE(run.game().settings.testSuiteActive);
    EXPECT_EQ(run.con->screen.text(1, 1, 16), "Test Information");
    // Only 15 columns are read, which cuts the final d of three.epd.
    EXPECT_EQ(run.con->screen.text(1, 3, 15), "Test : three.ep");
    EXPECT_EQ(run.con->screen.text(1, 4, 22), "Number of Problems : 3");

    const std::string messages = run.messages();
    // Skipped lines are named by their line in the file, counted from 1 with empty lines included,
    // unlike the problem numbers below.
    EXPECT_NE(messages.find("vantrell: three.epd line 2: empty line skipped\n"), std::string::npos)
        << messages;
    EXPECT_NE(messages.find("vantrell: three.epd line 3: no \"bm\" operation; line skipped\n"),
              std::string::npos)
        << messages;
    EXPECT_NE(messages.find("Problem 1 (one): "), std::string::npos) << messages;
    EXPECT_NE(messages.find("Problem 2 (two): "), std::string::npos) << messages;
    EXPECT_NE(messages.find("Problem 3 (three): "), std::string::npos) << messages;
}

// gamenum.txt cannot be rewritten (here a folder of that name): every problem of
// the run still goes to the one file it started, and the failure is told once.
TEST(SuiteFlowTest, AGameNumberThatCannotBeSavedKeepsTheRunInOneFile) {
    std::string usualRecord;  // the same run where gamenum.txt can be written
    {
        // The inner block ends the first run and its folder before the second folder is made, so
        // the two runs share no files.
        TempDirectory dir;
        writeFileBytes("three.epd", suiteOfThree);
        SuiteRun run({"/test:three", "/st:1", "/sd:3"});
        run.program->run();
        usualRecord = testing::readFileBytes("game.1");
    }
    TempDirectory dir;
    writeFileBytes("three.epd", suiteOfThree);
    // A folder of this name makes both reading and writing the number fail; the failed read gives
    // 0, so the run counts up to game.1.
    std::filesystem::create_directory("gamenum.txt");
    SuiteRun run({"/test:three", "/st:1", "/sd:3"});
    EXPECT_EQ(run.program->run(), 0);
    EXPECT_EQ(run.game().tests.problemsRun, 3);
    EXPECT_TRUE(std::filesystem::exists("game.1"));
    // Either of these files would mean that the number had changed between two problems of the
    // run.
    EXPECT_FALSE(std::filesystem::exists("game.0"));
    EXPECT_FALSE(std::filesystem::exists("game.2"));
    const std::string record = testing::readFileBytes("game.1");
    // Compares only the number of lines, so a problem missing from the file shows while moves and
    // scores are left out of the comparison.
    EXPECT_EQ(std::count(record.begin(), record.end(), '\n'),
              std::count(usualRecord.begin(), usualRecord.end(), '\n'))
        << record;

    const std::string messages = run.messages();
    const std::string notice =
        "vantrell: cannot write gamenum.txt: Is a directory; the next run may write over "
        "game.1\n";
    EXPECT_NE(messages.find(notice), std::string::npos) << messages;
    // The first and the last occurrence are the same, so the notice appears once; the check above
    // rules out that both searches found nothing.
    EXPECT_EQ(messages.find(notice), messages.rfind(notice)) << messages;
}

TEST(SuiteFlowTest, ANegativeProblemNumberRunsTheWholeSuite) {
    TempDirectory dir;
    writeFileBytes("three.epd", suiteOfThree);
    SuiteRun run({"/test:three:-1", "/st:1", "/sd:3"});
    run.program->run();
    // The -1 is stored as 0, the value with which all three problems are run.
    EXPECT_EQ(run.game().settings.testProblemNumber, 0);
    EXPECT_EQ(run.game().tests.problemsRun, 3);
}

// A run that cannot start prints no report and fails: a missing suite names the
// folder it was looked for in.
TEST(SuiteFlowTest, ARunThatCannotStartPrintsNoReportAndFails) {
    TempDirectory dir;
    writeFileBytes("three.epd", suiteOfThree);
    // Must be taken after TempDirectory is set up, as the notice for a missing suite names the
    // current folder.
    const std::string folder = std::filesystem::current_path().lexically_normal().string();
    struct Case {
        const char* option;
        std::string notice;
    };
    const Case cases[] = {
        {"/test:absent",
         "vantrell: Cannot open the test suite absent.epd in " + folder + ": no such file\n"},
        {"/test:three:9", "vantrell: three.epd has no problem 9: it holds 3\n"},
        // A number beyond any the program counts to is named as it was given.
        {"/test:three:99999999999999",
         "vantrell: three.epd has no problem 99999999999999: it holds 3\n"},
    };
    for (const Case& c : cases) {
        // A new run for each case, so that a notice from one case cannot satisfy the check of
        // another.
        SuiteRun run({c.option});
        EXPECT_EQ(run.program->run(), 1) << c.option;
        EXPECT_EQ(run.game().tests.problemsRun, 0) << c.option;
        // Row 1 is where a report would begin with "Test Information"; 80 blanks show that none
        // was printed.
        EXPECT_EQ(run.con->screen.lineText(1), std::string(80, ' ')) << c.option;
        EXPECT_NE(run.messages().find(c.notice), std::string::npos) << run.messages();
    }
}

}  // namespace
}  // namespace vantrell
