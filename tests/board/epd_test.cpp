#include "board/epd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/temp_dir.h"
#include "search/engine.h"

namespace vantrell {
namespace {

using testing::TempDirectory;
using testing::writeFileBytes;

constexpr const char* exampleLine =
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - bm Bb5;";

// The test flow of the program: count the problem, clear the board, load it.
struct SuiteRun {
    Engine e;
    explicit SuiteRun(const std::string& name, int problemNumber = 0) {
        e.settings.testMode = 1;
        e.settings.testSuiteActive = 1;
        e.settings.testSuiteName = name;
        e.settings.testProblemNumber = static_cast<std::int16_t>(problemNumber);
    }
    bool loadNext() {
        ++e.tests.problemsRun;
        const int k =
            e.settings.testProblemNumber != 0 ? e.settings.testProblemNumber : e.tests.problemsRun;
        return loadProblem(e, e.settings.testSuiteName + ".epd", k);
    }
    // Runs the whole suite; one entry per problem: "line:first best move".
    std::vector<std::string> runAll() {
        std::vector<std::string> seen;
        while (e.settings.testSuiteActive) {
            if (!loadNext()) break;
            seen.push_back(std::to_string(e.epd.problemLine) + ":" + e.tests.bestMoves[1]);
        }
        return seen;
    }
};

TEST(EpdTest, ExampleLineSetsUpThePosition) {
    EpdProblem p;
    std::string reason;
    ASSERT_TRUE(parseProblemLine(exampleLine, p, reason)) << reason;
    EXPECT_EQ(p.position.sideToMove, White);
    EXPECT_EQ(p.position.board[5][8], WhiteKing);
    EXPECT_EQ(p.position.board[3][3], BlackKnight);  // c6
    EXPECT_EQ(p.position.board[6][6], WhiteKnight);  // f3
    EXPECT_EQ(p.position.board[7][8], Empty);        // g1
    for (Color c : {Black, White}) {
        EXPECT_EQ(p.position.kingMoved[c], 0);
        EXPECT_EQ(p.position.kingRookMoved[c], 0);
        EXPECT_EQ(p.position.queenRookMoved[c], 0);
        EXPECT_EQ(p.position.hasCastled[c], 0);
        for (int f = 1; f <= 8; ++f) EXPECT_EQ(p.position.doublePushed[c][f], 0);
    }
    EXPECT_EQ(p.bestMoves[1], "Bb5");
    for (int k = 2; k <= 10; ++k) EXPECT_TRUE(p.bestMoves[k].empty());
}

TEST(EpdTest, BestMoveOperands) {
    struct Case {
        const char* operations;
        std::vector<std::string> best;
    };
    const Case cases[] = {
        {"bm Qxf7+ Nd5;", {"Qxf7+", "Nd5"}},
        {"id \"WAC.001\"; bm Qg6;", {"Qg6"}},
        {"bm Qg6; id \"WAC.001\";", {"Qg6"}},
        {"id \"abm 1\"; bm Nf3;", {"Nf3"}},          // "bm" inside another operation
        {"c0 \"bm here; no\"; bm Rg3;", {"Rg3"}},    // a quoted ';'
        {"bm  Qg6   Rxb2 ;", {"Qg6", "Rxb2"}},       // blank runs separate
        {"bm a1 b2 c3 d4 e5 f6 g7 h8 a2 b3 c4 d5;",  // ten at most
         {"a1", "b2", "c3", "d4", "e5", "f6", "g7", "h8", "a2", "b3"}},
        {"bm Qxh7+abcdefgh;", {"Qxh7+abcde"}},  // ten characters kept
    };
    const std::string position = "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - ";
    for (const Case& c : cases) {
        EpdProblem p;
        std::string reason;
        ASSERT_TRUE(parseProblemLine(position + c.operations, p, reason))
            << c.operations << ": " << reason;
        std::vector<std::string> got;
        for (int k = 1; k <= 10 && !p.bestMoves[k].empty(); ++k) got.push_back(p.bestMoves[k]);
        EXPECT_EQ(got, c.best) << c.operations;
    }
}

TEST(EpdTest, CastlingAndEnPassantFields) {
    EpdProblem p;
    std::string reason;
    ASSERT_TRUE(parseProblemLine("r3k2r/8/8/8/4P3/8/8/R3K2R b Kq e3 bm o-o-o;", p, reason));
    EXPECT_EQ(p.position.sideToMove, Black);
    EXPECT_EQ(p.position.kingRookMoved[White], 0);
    EXPECT_EQ(p.position.queenRookMoved[White], 1);
    EXPECT_EQ(p.position.kingMoved[White], 0);
    EXPECT_EQ(p.position.hasCastled[White], 0);
    EXPECT_EQ(p.position.queenRookMoved[Black], 0);
    EXPECT_EQ(p.position.kingRookMoved[Black], 1);
    EXPECT_EQ(p.position.doublePushed[White][5], 1);

    ASSERT_TRUE(parseProblemLine("r3k2r/8/8/8/8/8/8/R3K2R w - - bm Kf1;", p, reason));
    for (Color c : {Black, White}) {
        EXPECT_EQ(p.position.kingMoved[c], 1);
        EXPECT_EQ(p.position.kingRookMoved[c], 1);
        EXPECT_EQ(p.position.queenRookMoved[c], 1);
        EXPECT_EQ(p.position.hasCastled[c], 1);
    }
}

TEST(EpdTest, UnusableLinesGiveAReason) {
    const char* lines[] = {
        "8/8/8/8/8/8/8/8 w - -",                       // no operations
        "8/8/8/8/8/8/8/K6k w - - id \"x\";",           // no bm
        "8/8/8/8/8/8/8/K6k w - - bm Kb1",              // bm without ';'
        "8/8/8/8/8/8/8/K6k w - - bm ;",                // bm without a move
        "8/8/8/8/8/8/8/K6k bm Kb1;",                   // too few fields
        "8/8/8/8/8/8/8/K6k - - bm Kb1;",               // no side letter
        "rnbqkbnrrrrr/8/8/8/8/8/8/K6k w - - bm Kb1;",  // a row of twelve
        "8/8/8/8/8/8/8/8/8/K6k w - - bm Kb1;",         // ten rows
        "8/8/8/K6k w - - bm Kb1;",                     // too few squares
    };
    for (const char* line : lines) {
        EpdProblem p;
        std::string reason;
        EXPECT_FALSE(parseProblemLine(line, p, reason)) << line;
        EXPECT_FALSE(reason.empty()) << line;
    }
}

TEST(EpdTest, WholeSuiteEndsWithItsLastNonEmptyLine) {
    TempDirectory dir;
    const std::string a = "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - bm Qg6;";
    const std::string b = "8/7p/5k2/5p2/p1p2P2/Pr1pPK2/1P1R3P/8 b - - bm Rxb2;";
    const std::string c = "5rk1/1ppb3p/p1pb4/6q1/3P1p1r/2P1R2P/PP1BQ1P1/5RKN w - - bm Rg3;";
    struct Case {
        const char* name;
        std::string text;
    };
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
        EXPECT_EQ(run.e.tests.problemsRun, 3) << cs.name;
        EXPECT_FALSE(run.e.settings.testSuiteActive) << cs.name;
        EXPECT_FALSE(run.e.epd.epdFile) << cs.name;  // closed after the last problem
        EXPECT_TRUE(run.e.epd.notices.empty()) << cs.name;
    }

    // A negative problem number also runs the whole suite.
    SuiteRun negative("three", -1);
    EXPECT_EQ(negative.runAll().size(), 3u);
}

TEST(EpdTest, UnusableLinesAreSkippedWithANoticeNamingFileAndLine) {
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
    ASSERT_EQ(run.e.epd.notices.size(), 3u);
    EXPECT_EQ(run.e.epd.notices[0], "mixed.epd line 2: empty line skipped");
    EXPECT_EQ(run.e.epd.notices[1].rfind("mixed.epd line 3: ", 0), 0u) << run.e.epd.notices[1];
    EXPECT_EQ(run.e.epd.notices[2].rfind("mixed.epd line 4: ", 0), 0u) << run.e.epd.notices[2];
    EXPECT_EQ(run.e.tests.problemsRun, 2);
}

TEST(EpdTest, ABadLineNeverLeavesPiecesOnTheNextProblem) {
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
    run.e.pos.board[4][4] = WhiteQueen;
    ASSERT_TRUE(run.loadNext());
    EXPECT_EQ(run.e.epd.problemLine, 3);
    ASSERT_EQ(run.e.epd.notices.size(), 2u);
    EXPECT_EQ(run.e.epd.notices[1], "bad.epd line 2: longer than 65536 characters; line skipped");
    EXPECT_EQ(run.e.tests.bestMoves[1], "Kb2");
    int pieces = 0;
    for (int f = 1; f <= 8; ++f)
        for (int r = 1; r <= 8; ++r) pieces += run.e.pos.board[f][r] != Empty;
    EXPECT_EQ(pieces, 2);
    EXPECT_EQ(run.e.pos.board[1][8], WhiteKing);
    EXPECT_EQ(run.e.pos.board[8][8], BlackKing);
}

TEST(EpdTest, OneRequestedProblem) {
    TempDirectory dir;
    writeFileBytes("pick.epd",
                   "8/8/8/8/8/8/8/K6k w - - bm Ka2;\n"
                   "8/8/8/8/8/8/8/K6k w - - bm Kb1;\n"
                   "8/8/8/8/8/8/8/K6k w - - bm Kb2;\n");
    SuiteRun run("pick", 2);
    ASSERT_TRUE(run.loadNext());
    EXPECT_EQ(run.e.tests.bestMoves[1], "Kb1");
    EXPECT_EQ(run.e.tests.problemsRun, 1);
    EXPECT_FALSE(run.e.settings.testSuiteActive);
    EXPECT_FALSE(run.e.epd.epdFile);

    SuiteRun missing("pick", 7);
    EXPECT_FALSE(missing.loadNext());
    EXPECT_FALSE(missing.e.settings.testSuiteActive);
    ASSERT_EQ(missing.e.epd.notices.size(), 1u);
    EXPECT_EQ(missing.e.epd.notices[0], "pick.epd has no problem 7: it holds 3");
}

TEST(EpdTest, SuiteFileNames) {
    TempDirectory dir;
    writeFileBytes("WAC.EPD", "8/8/8/8/8/8/8/K6k w - - bm Kb1;\n");
    SuiteRun anyCase("wac");
    EXPECT_EQ(anyCase.runAll(), (std::vector<std::string>{"1:Kb1"}));
    EXPECT_EQ(anyCase.e.epd.fileName, "WAC.EPD");

    SuiteRun absent("nosuch");
    EXPECT_FALSE(absent.loadNext());
    EXPECT_FALSE(absent.e.settings.testSuiteActive);
    ASSERT_EQ(absent.e.epd.notices.size(), 1u);
    EXPECT_NE(absent.e.epd.notices[0].find("nosuch.epd"), std::string::npos);

    writeFileBytes("empty.epd", "\n\n");
    SuiteRun empty("empty");
    EXPECT_FALSE(empty.loadNext());
    EXPECT_FALSE(empty.e.settings.testSuiteActive);
    EXPECT_EQ(empty.e.epd.notices.size(), 1u);
}

}  // namespace
}  // namespace vantrell
