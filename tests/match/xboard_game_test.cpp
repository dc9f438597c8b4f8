// A whole game in a real chess GUI: scripts/match.sh starts xboard on a virtual
// display (Xvfb) with this build's vantrell-engine against Debian's phalanx, at a
// fast time control, and the game must be played to its end: a mate, a draw by
// the rules, or an adjudication, never a forfeit (a loss on time, an illegal
// move, an engine that went away). The saved game is read back by pgn-extract.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/command_run.h"
#include "support/pgn_check.h"
#include "support/temp_dir.h"

namespace vantrell {
namespace {

using testing::pgnExtractProgram;
using testing::pgnMoves;
using testing::readFileBytes;
using testing::runCommand;
using testing::shellQuoted;
using testing::TempDirectory;

TEST(XboardGameTest, VantrellPlaysPhalanxToTheEndOfAGame) {
    TempDirectory folder;
    const std::string pgnFile = (folder.path() / "game.pgn").string();
    const auto run = runCommand(
        "MATCH_PGN=" + shellQuoted(pgnFile) +
        " VANTRELL_BUILD=" + shellQuoted(VANTRELL_BINARY_DIR) + " " +
        shellQuoted(std::string(VANTRELL_SOURCE_DIR) + "/scripts/match.sh") + " phalanx 1 10+0.1");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Games: 1 (Vantrell against Phalanx"), std::string::npos) << run.out;

    const std::string pgn = readFileBytes(pgnFile);
    const auto games = pgnMoves(pgn);
    ASSERT_EQ(games.size(), 1u) << pgn;
    EXPECT_GE(games[0].size(), 10u) << pgn;

    // The result and the words xboard gave for it, at the end of the movetext.
    std::smatch end;
    ASSERT_TRUE(std::regex_search(pgn, end, std::regex(R"(\{([^{}]*)\} (1-0|0-1|1/2-1/2)\s*$)")))
        << pgn;
    const std::string reason = end[1];
    for (const char* forfeit : {"time", "llegal", "exit", "crash", "disconnect", "forfeit"}) {
        EXPECT_EQ(reason.find(forfeit), std::string::npos) << reason << "\n" << pgn;
    }
    EXPECT_NE(pgn.find("[Result \"" + end[2].str() + "\"]"), std::string::npos) << pgn;

    // Every move legal for a PGN reader that is not ours too.
    const auto check =
        runCommand(shellQuoted(pgnExtractProgram()) + " -s -C -w 5000 " + shellQuoted(pgnFile));
    EXPECT_EQ(check.err, "");
    EXPECT_EQ(pgnMoves(check.out), games);
}

}  // namespace
}  // namespace vantrell
