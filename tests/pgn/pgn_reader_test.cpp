// Records the built program wrote, a local game and test-suite runs, converted
// by vantrell-pgn and read back by an outside PGN reader with every move legal.
// (The scripted server game's records are checked in the e2e server tests.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/command_run.h"
#include "support/pgn_check.h"
#include "support/temp_dir.h"

namespace vantrell {
namespace {

using testing::builtProgram;
using testing::expectPgnReadsBack;
using testing::pgnMoves;
using testing::readFileBytes;
using testing::runCommand;
using testing::TempDirectory;
using testing::writeFileBytes;

TEST(PgnReaderTest, ALocalGameFromTheStandardArray) {
    TempDirectory folder;
    // The person's keys; the moves that are not legal when they come are refused
    // and the next four keys tried. The end of the keys ends the game. Without
    // the book (whose choice is random) the computer's answers are the same each run.
    const std::string keys =
        "d2d4g1f3b1c3c1f4e2e3f1d3e1g1d1e2a2a3e1e2h2h3a1c1h1d1f3e5c3e4"
        "e4g5g2g4h3h4d1h1f4g3c1c8";
    const auto run = runCommand("printf %s " + keys + " | " + builtProgram("vantrell") +
                                " /color:black /sd:3 /book:off");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_NE(readFileBytes("game.1"), "");

    const std::string pgn = expectPgnReadsBack("game.1", 1);
    EXPECT_NE(pgn.find("[Event \"Vantrell game 1\"]"), std::string::npos) << pgn;
    EXPECT_NE(pgn.find("[White \"?\"]\n[Black \"Vantrell\"]"), std::string::npos) << pgn;
    EXPECT_NE(pgn.find("{score "), std::string::npos) << pgn;
    EXPECT_EQ(pgn.find("[FEN "), std::string::npos) << pgn;
    EXPECT_GE(pgnMoves(pgn)[0].size(), 30u) << pgn;
}

// A wild array is not the standard start: the program saves the game's first
// position beside its record, and vantrell-pgn, given the record alone, refuses
// it (naming --fen) instead of writing a game from the wrong start.
TEST(PgnReaderTest, AWildGameIsConvertedFromTheStartSavedBesideItsRecord) {
    TempDirectory folder;
    const auto run =
        runCommand("printf q | " + builtProgram("vantrell") + " /wild:8 /color:w /sd:2 /book:off");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string fen = readFileBytes("game.1.fen");
    EXPECT_EQ(fen, "rnbqkbnr/8/8/pppppppp/PPPPPPPP/8/8/RNBQKBNR w KQkq - 0 1\n");

    const auto refused = runCommand(builtProgram("vantrell-pgn") + " game.1");
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("game.1: its game began from the position saved in game.1.fen; "
                               "give it with --fen"),
              std::string::npos)
        << refused.err;

    // Without the start file (a record copied alone) the first move gives it away.
    std::filesystem::rename("game.1.fen", "start.fen");
    const auto illegal = runCommand(builtProgram("vantrell-pgn") + " game.1");
    EXPECT_EQ(illegal.exitCode, 2);
    EXPECT_EQ(illegal.out, "");
    EXPECT_NE(illegal.err.find("game.1: line 1: White's "), std::string::npos) << illegal.err;
    EXPECT_NE(illegal.err.find("did not start from the standard array; give its first position "
                               "with --fen"),
              std::string::npos)
        << illegal.err;
    std::filesystem::rename("start.fen", "game.1.fen");

    const std::string pgn = expectPgnReadsBack("--fen \"$(cat game.1.fen)\" game.1", 1);
    EXPECT_NE(pgn.find("[FEN \"" + fen.substr(0, fen.size() - 1) + "\"]"), std::string::npos)
        << pgn;
    EXPECT_EQ(pgnMoves(pgn)[0].size(), 1u) << pgn;
}

// Four problems: White to move, Black to move with castling rights and an
// en-passant square, a stalemate (no legal move: an empty game with a result),
// and a problem after a line the program skips.
constexpr const char* suite =
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - bm Qxf7#; id \"mate\";\n"
    "r3k2r/ppp2ppp/8/8/3Pp3/8/PPP2PPP/R3K2R b KQkq d3 bm O-O-O; id \"castle\";\n"
    "7k/5Q2/6K1/8/8/8/8/8 b - - bm Kg8; id \"stalemate\";\n"
    "not a position at all\n"
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8#; id \"back rank\";\n";

// Runs the program over those problems in the current folder (/test:mini or /test:mini:N).
void runMiniSuite(const std::string& testOption) {
    writeFileBytes("mini.epd", suite);
    const auto run = runCommand(builtProgram("vantrell") + " " + testOption + " /sd:2");
    ASSERT_EQ(run.exitCode, 0) << run.err;
}

TEST(PgnReaderTest, AWholeSuiteRunIsOneGamePerProblemFromItsPosition) {
    TempDirectory folder;
    ASSERT_NO_FATAL_FAILURE(runMiniSuite("/test:mini"));

    const std::string pgn = expectPgnReadsBack("--suite mini.epd game.1", 4);
    const auto games = pgnMoves(pgn);
    ASSERT_EQ(games.size(), 4u);
    EXPECT_EQ(games[0], std::vector<std::string>{"Qxf7#"}) << pgn;
    EXPECT_EQ(games[1].size(), 1u) << pgn;
    EXPECT_TRUE(games[2].empty()) << pgn;
    EXPECT_EQ(games[3], std::vector<std::string>{"Rd8#"}) << pgn;
    for (const char* text :
         {"[FEN \"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 0 1\"]",
          "[FEN \"r3k2r/ppp2ppp/8/8/3Pp3/8/PPP2PPP/R3K2R b KQkq d3 0 1\"]", "[Round \"3\"]",
          "[Round \"4\"]", "{mini.epd problem 2, id castle, best move O-O-O}", "1-0\n", "1/2-1/2\n",
          "1... "}) {
        EXPECT_NE(pgn.find(text), std::string::npos) << text << "\n" << pgn;
    }
}

TEST(PgnReaderTest, ASingleProblemRunNamesItsProblem) {
    TempDirectory folder;
    ASSERT_NO_FATAL_FAILURE(runMiniSuite("/test:mini:4"));

    const std::string pgn = expectPgnReadsBack("--suite mini.epd --problem 4 game.1", 1);
    EXPECT_NE(pgn.find("[Round \"4\"]"), std::string::npos) << pgn;
    EXPECT_NE(pgn.find("[FEN \"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1\"]"), std::string::npos)
        << pgn;
    EXPECT_EQ(pgnMoves(pgn)[0], std::vector<std::string>{"Rd8#"}) << pgn;
}

// What is not a record file (a pipe, a device, a folder) is refused at once with
// one line and the exit code of an unreadable file, the others converted; and
// the bytes of a record reach the messages only escaped, never as commands to
// the terminal.
TEST(PgnReaderTest, HostileInputsGetOnePrintableLineEach) {
    TempDirectory folder;
    ASSERT_EQ(runCommand("mkfifo pipe && ln -s /dev/zero zero && mkdir dir").exitCode, 0);
    writeFileBytes("game.1", "1. e4 \x1b]2;owned\x07\r\n");
    const auto run = runCommand(builtProgram("vantrell-pgn") + " pipe zero dir game.1");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err,
              "vantrell-pgn: cannot read pipe: not a regular file\n"
              "vantrell-pgn: cannot read zero: not a regular file\n"
              "vantrell-pgn: cannot read dir: a folder, not a file\n"
              "vantrell-pgn: game.1: line 1: Black's \\x1b]2;owned\\x07 is not a legal move "
              "here\n");
    EXPECT_NE(run.out.find("1. e4 *"), std::string::npos) << run.out;

    const auto suiteRun = runCommand(builtProgram("vantrell-pgn") + " --suite pipe game.1");
    EXPECT_EQ(suiteRun.exitCode, 2);
    EXPECT_EQ(suiteRun.err, "vantrell-pgn: cannot read the suite pipe: not a regular file\n");
}

}  // namespace
}  // namespace vantrell
