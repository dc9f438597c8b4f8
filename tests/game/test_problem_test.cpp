// Loading the problems of a test suite onto the game's board: the whole suite
// in order or one problem by its number, with notices for lines that cannot be used.
#include "game/test_problem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/game.h"
#include "support/temp_dir.h"

namespace vantrell {
namespace {

using testing::TempDirectory;
using testing::writeFileBytes;

// The test flow of the program: count the problem, clear the board, load it.
struct SuiteRun {
    std::unique_ptr<Game> game = std::make_unique<Game>();
    // Bound to the heap object made by the member above, so the two must stay in this order:
    // members are initialised as declared, and swapped, this would dereference a pointer not yet
    // set.
    Game& g = *game;
    // The name is given without its extension, as in "three" for three.epd. The default number 0
    // asks for the whole suite.
    explicit SuiteRun(const std::string& name, int problemNumber = 0) {
        g.settings.testMode = true;
        g.settings.testSuiteActive = true;
        g.settings.testSuiteName = name;
        g.settings.testProblemNumber = static_cast<std::int16_t>(problemNumber);
    }
    // Returns false when no problem could be loaded. The count goes up before the load, so the
    // first call on a whole suite asks for problem 1.
    bool loadNext() {
        ++g.tests.problemsRun;
        // Any number but 0 is passed on unchanged at every call: with 2 the loader gets 2, with -1
        // it gets -1 each time. Only 0 makes the running count the number asked for, 1, 2, 3 and
        // so on.
        const int k =
            g.settings.testProblemNumber != 0 ? g.settings.testProblemNumber : g.tests.problemsRun;
        return loadTestProblem(g.settings, g.epd, g.tests, g.pos, k);
    }
    // Runs the whole suite; one entry per problem: "line:first best move".
    std::vector<std::string> runAll() {
        std::vector<std::string> seen;
        // The loader clears the active flag along with the last problem, so that problem is still
        // collected before the loop ends. The break covers a load that finds nothing.
        while (g.settings.testSuiteActive) {
            if (!loadNext()) break;
            seen.push_back(std::to_string(g.epd.problemLine) + ":" + g.tests.bestMoves[1]);
        }
        return seen;
    }
};

TEST(TestProblemTest, WholeSuiteEndsWithItsLastNonEmptyLine) {
    TempDirectory dir;
    const std::string a = "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - bm Qg6;";
    const std::string b = "8/7p/5k2/5p2/p1p2P2/Pr1pPK2/1P1R3P/8 b - - bm Rxb2;";
    const std::string c = "5rk1/1ppb3p/p1pb4/6q1/3P1p1r/2P1R2P/PP1BQ1P1/5RKN w - - bm Rg3;";
    struct Case {
        const char* name;
        std::string text;
    };
    // The same three problems with different endings. The last case mixes empty lines with one of
    // only spaces, and neither kind may count as a fourth problem or leave a notice.
    const Case cases[] = {
        {"no final line end", a + "\n" + b + "\n" + c},
        {"final line end", a + "\n" + b + "\n" + c + "\n"},
        {"CR LF", a + "\r\n" + b + "\r\n" + c + "\r\n"},
        {"blank lines at the end", a + "\n" + b + "\n" + c + "\n\n  \r\n\n"},
    };
    for (const Case& cs : cases) {
        writeFileBytes("three.epd", cs.text);
        SuiteRun run("three");
        EXPECT_EQ(run.runAll(), (std::vector<std::string>{"1:Qg6", "2:Rxb2", "3:Rg3"})) << cs.name;
        // Three, not four: the end must be noticed while the third problem loads, as a further
        // call would have raised the count once more.
        EXPECT_EQ(run.g.tests.problemsRun, 3) << cs.name;
        EXPECT_FALSE(run.g.settings.testSuiteActive) << cs.name;
        EXPECT_FALSE(run.g.epd.epdFile) << cs.name;  // closed after the last problem
        EXPECT_TRUE(run.g.epd.notices.empty()) << cs.name;
    }

    // A negative problem number also runs the whole suite.
    SuiteRun negative("three", -1);
    // Each call here passes -1 rather than a rising count, so the loader has to move through the
    // file by its own position.
    EXPECT_EQ(negative.runAll().size(), 3u);
}

TEST(TestProblemTest, UnusableLinesAreSkippedWithANoticeNamingFileAndLine) {
    TempDirectory dir;
    writeFileBytes("mixed.epd",
                   "8/8/8/8/8/8/8/K6k w - - bm Kb1;\n"
                   "\n"
                   "8/8/8/8/8/8/8/K6k w - - id \"no best move\";\n"
                   "rnbqkbnrrrrr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm e4;\n"
                   "8/8/8/8/8/8/8/k6K b - - bm Kb1;\n"
                   "\n");
    SuiteRun run("mixed");
    EXPECT_EQ(run.runAll(), (std::vector<std::string>{"1:Kb1", "5:Kb1"}));
    // An ASSERT, since the lines below index the notices and would read past the end if there were
    // fewer.
    ASSERT_EQ(run.g.epd.notices.size(), 3u);
    EXPECT_EQ(run.g.epd.notices[0], "mixed.epd line 2: empty line skipped");
    // A search from the back limited to position 0 is a test for a prefix; the wording of the
    // reason after it is left open.
    EXPECT_EQ(run.g.epd.notices[1].rfind("mixed.epd line 3: ", 0), 0u) << run.g.epd.notices[1];
    EXPECT_EQ(run.g.epd.notices[2].rfind("mixed.epd line 4: ", 0), 0u) << run.g.epd.notices[2];
    // Skipped lines do not count as problems: five lines were passed over or used, but only two
    // loads were made.
    EXPECT_EQ(run.g.tests.problemsRun, 2);
}

TEST(TestProblemTest, ABadLineNeverLeavesPiecesOnTheNextProblem) {
    TempDirectory dir;
    std::string longComment(400, 'x');
    // A line far too long to be a problem: its start would be a good one.
    const std::string hugeLine =
        "8/8/8/8/8/8/8/K6k w - - bm Ka2; c0 \"" + std::string(70000, 'y') + "\";";
    writeFileBytes("bad.epd",
                   "rnbqkbnrRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRR/8/8/8/8/8/8/8 w - - bm a1;\n" +
                       hugeLine + "\n8/8/8/8/8/8/8/K6k w - - bm Kb2; c0 \"" + longComment +
                       "\";\n");
    SuiteRun run("bad");
    // Pieces left over from an earlier problem must not survive the load.
    run.g.pos.board[4][4] = WhiteQueen;
    ASSERT_TRUE(run.loadNext());
    EXPECT_EQ(run.g.epd.problemLine, 3);
    ASSERT_EQ(run.g.epd.notices.size(), 2u);
    EXPECT_EQ(run.g.epd.notices[1], "bad.epd line 2: longer than 65536 characters; line skipped");
    EXPECT_EQ(run.g.tests.bestMoves[1], "Kb2");
    int pieces = 0;
    for (int f = 1; f <= 8; ++f)
        for (int r = 1; r <= 8; ++r) pieces += run.g.pos.board[f][r] != Empty;
    EXPECT_EQ(pieces, 2);
    // The board is indexed by file, then by row counted from the top, so a1 is [1][8] and h1 is
    // [8][8].
    EXPECT_EQ(run.g.pos.board[1][8], WhiteKing);
    EXPECT_EQ(run.g.pos.board[8][8], BlackKing);
}

TEST(TestProblemTest, OneRequestedProblem) {
    TempDirectory dir;
    writeFileBytes("pick.epd",
                   "8/8/8/8/8/8/8/K6k w - - bm Ka2;\n"
                   "8/8/8/8/8/8/8/K6k w - - bm Kb1;\n"
                   "8/8/8/8/8/8/8/K6k w - - bm Kb2;\n");
    SuiteRun run("pick", 2);
    ASSERT_TRUE(run.loadNext());
    EXPECT_EQ(run.g.tests.bestMoves[1], "Kb1");
    // Counts problems loaded, not the position in the file: the second problem was asked for, yet
    // it is the first one run.
    EXPECT_EQ(run.g.tests.problemsRun, 1);
    EXPECT_FALSE(run.g.settings.testSuiteActive);
    EXPECT_FALSE(run.g.epd.epdFile);

    SuiteRun missing("pick", 7);
    EXPECT_FALSE(missing.loadNext());
    EXPECT_FALSE(missing.g.settings.testSuiteActive);
    ASSERT_EQ(missing.g.epd.notices.size(), 1u);
    // The notice gives the number of problems found, so the loader has to read to the end of the
    // file before it can refuse number 7.
    EXPECT_EQ(missing.g.epd.notices[0], "pick.epd has no problem 7: it holds 3");
}

TEST(TestProblemTest, SuiteFileNames) {
    TempDirectory dir;
    // The name on disk is upper case and the one asked for is lower case. On a file system that
    // tells them apart, the match must ignore case, and the name kept is the one on disk.
    writeFileBytes("WAC.EPD", "8/8/8/8/8/8/8/K6k w - - bm Kb1;\n");
    SuiteRun anyCase("wac");
    EXPECT_EQ(anyCase.runAll(), (std::vector<std::string>{"1:Kb1"}));
    EXPECT_EQ(anyCase.g.epd.fileName, "WAC.EPD");

    SuiteRun absent("nosuch");
    EXPECT_FALSE(absent.loadNext());
    EXPECT_FALSE(absent.g.settings.testSuiteActive);
    ASSERT_EQ(absent.g.epd.notices.size(), 1u);
    EXPECT_NE(absent.g.epd.notices[0].find("nosuch.epd"), std::string::npos);

    // A file that opens but holds no problem ends the suite as a missing one does, with a single
    // notice rather than one for each blank line.
    writeFileBytes("empty.epd", "\n\n");
    SuiteRun empty("empty");
    EXPECT_FALSE(empty.loadNext());
    EXPECT_FALSE(empty.g.settings.testSuiteActive);
    EXPECT_EQ(empty.g.epd.notices.size(), 1u);
}

// A suite that is no regular file is refused at once and says so: a pipe would
// hold the run up before its first problem, a device fill its memory.
TEST(TestProblemTest, ASuiteThatIsNoFileSaysSo) {
    TempDirectory dir;
    const std::string folder = dir.path().string();
    ASSERT_EQ(::mkfifo("pipe.epd", 0600), 0);
    std::filesystem::create_symlink("/dev/zero", "zero.epd");
    std::filesystem::create_directory("folder.epd");
    // The link to /dev/zero is judged by what it points to, so it gets the same reason as the
    // pipe. Nothing is created for "absent", which keeps a missing file distinct from one of the
    // wrong kind.
    const std::pair<const char*, const char*> cases[] = {
        {"pipe", "not a regular file"},
        {"zero", "not a regular file"},
        {"folder", "a folder, not a file"},
        {"absent", "no such file"},
    };
    for (const auto& [name, reason] : cases) {
        SuiteRun run(name);
        EXPECT_FALSE(run.loadNext()) << name;
        ASSERT_EQ(run.g.epd.notices.size(), 1u) << name;
        EXPECT_EQ(run.g.epd.notices[0], "Cannot open the test suite " + std::string(name) +
                                            ".epd in " + folder + ": " + reason);
    }
}

}  // namespace
}  // namespace vantrell
