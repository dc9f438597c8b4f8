// vantrell-matchscore over PGN files as xboard saves a match: the tally from the
// named player's side and the Elo arithmetic (the expected figures were worked
// out by hand from the score and the per-game standard deviation).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/command_run.h"
#include "support/temp_dir.h"

namespace vantrell {
namespace {

using testing::builtProgram;
using testing::runCommand;
using testing::TempDirectory;
using testing::writeFileBytes;

// The result goes in twice, in the Result tag and at the end of the moves, with * for an
// unfinished game. The blank line at the end keeps games apart when their texts are joined.
std::string game(const std::string& white, const std::string& black, const std::string& result) {
    return "[Event \"Computer Chess Game\"]\n[White \"" + white + "\"]\n[Black \"" + black +
           "\"]\n[Result \"" + result + "\"]\n\n1. e4 e5 " + result + "\n\n";
}

// wins, losses and draws of Vantrell, its colour changing every game.
std::string match(int wins, int losses, int draws) {
    std::string text;
    // Runs on across the three calls of add, so the colours keep alternating where wins give way
    // to losses and losses to draws.
    int played = 0;
    const auto add = [&](int count, double points) {
        for (int i = 0; i < count; ++i, ++played) {
            const bool white = played % 2 == 0;
            // A PGN result gives White's score first, so Vantrell's points are turned round when
            // it has Black: a win there is 1 - 1 = 0, written 0-1. The values 0, 0.5 and 1 are
            // exact in a double, so == works on them.
            const double whitePoints = white ? points : 1 - points;
            const std::string result = whitePoints == 1   ? "1-0"
                                       : whitePoints == 0 ? "0-1"
                                                          : "1/2-1/2";
            text += white ? game("Vantrell", "Fairy-Max 5.0b", result)
                          : game("Fairy-Max 5.0b", "Vantrell", result);
        }
    };
    add(wins, 1);
    add(losses, 0);
    add(draws, 0.5);
    return text;
}

TEST(MatchScoreTest, TallyScoreAndEloWithItsMargin) {
    struct Case {
        int wins, losses, draws;
        std::string score, elo;
    };
    // For 60 wins, 30 losses and 10 draws the score is (60 + 5) / 100 = 0.65 and the Elo 400 *
    // log10(0.65 / 0.35) = 107.5. The standard deviation per game is 0.45, so the 95% interval is
    // 0.65 +/- 1.96 * 0.45 / 10, about 0.562 to 0.738, or +43.2 to +180.1 Elo; half that width is
    // the 68.5 shown. Ten draws have no spread, hence a margin of 0.
    const std::vector<Case> cases = {
        {60, 30, 10, "Score: 65.0%", "Elo difference: +107.5 +/- 68.5 (95%)"},
        {5, 5, 0, "Score: 50.0%", "Elo difference: +0.0 +/- 251.8 (95%)"},
        {3, 1, 2, "Score: 66.7%", "Elo difference: +120.4 +/- 334.5 (95%)"},
        {0, 0, 10, "Score: 50.0%", "Elo difference: +0.0 +/- 0.0 (95%)"},
        {1, 3, 2, "Score: 33.3%", "Elo difference: -120.4 +/- 334.5 (95%)"},
        // The interval reaches past a score of 100%, or of 0%: one end is finite.
        {9, 1, 0, "Score: 90.0%", "Elo difference: +381.7 (95%: +159.0 to +inf)"},
        {0, 99, 1, "Score: 0.5%", "Elo difference: -919.5 (95%: -inf to -729.9)"},
        // Every game won or lost: a bound from the rule of three (p < 3/n).
        {0, 100, 0, "Score: 0.0%", "Elo difference: below -603.9 (95%, every game lost)"},
        {4, 0, 0, "Score: 100.0%", "Elo difference: above +0.0 (95%, every game won)"},
    };
    TempDirectory folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wins) + " " + std::to_string(c.losses) + " " +
                     std::to_string(c.draws));
        // Each case writes the same file name, and the Games count expected below holds only if
        // the earlier case's games are gone.
        writeFileBytes("match.pgn", match(c.wins, c.losses, c.draws));
        const auto run = runCommand(builtProgram("vantrell-matchscore") + " Vantrell match.pgn");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const int games = c.wins + c.losses + c.draws;
        EXPECT_EQ(run.out,
                  "Games: " + std::to_string(games) + " (Vantrell against Fairy-Max 5.0b)\nWins: " +
                      std::to_string(c.wins) + "  Losses: " + std::to_string(c.losses) +
                      "  Draws: " + std::to_string(c.draws) + "\n" + c.score + "\n" + c.elo + "\n");
    }
}

TEST(MatchScoreTest, UnfinishedAndOtherPlayersGamesAreLeftOutAndFilesAddUp) {
    TempDirectory folder;
    writeFileBytes("one.pgn", game("Vantrell", "Phalanx XXV", "1-0") +
                                  game("Phalanx XXV", "Vantrell", "*") +
                                  game("Phalanx XXV", "Fairy-Max 5.0b", "1-0"));
    // CR LF lines, and a game without a Result tag.
    writeFileBytes("two.pgn",
                   "[White \"Phalanx XXV\"]\r\n[Black \"Vantrell\"]\r\n[Result "
                   "\"1-0\"]\r\n\r\n1. e4 1-0\r\n\r\n[White \"Vantrell\"]\r\n[Black "
                   "\"Phalanx XXV\"]\r\n\r\n1. d4 *\r\n");
    const auto run = runCommand(builtProgram("vantrell-matchscore") + " Vantrell one.pgn two.pgn");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The win comes from the first file and the loss, as Black, from the second. The unfinished
    // two are the game marked * and the one without a Result tag; the game between two other
    // players is in neither count. With 2 games the interval is 0.5 +/- 0.69, past both 0 and 1,
    // so both ends are infinite.
    EXPECT_EQ(run.out,
              "Games: 2 (Vantrell against Phalanx XXV)\nUnfinished: 2 (not counted)\n"
              "Wins: 1  Losses: 1  Draws: 0\nScore: 50.0%\n"
              "Elo difference: +0.0 (95%: -inf to +inf)\n");
}

TEST(MatchScoreTest, NoGameOfThePlayerOrAMissingFileFails) {
    TempDirectory folder;
    writeFileBytes("other.pgn", game("Phalanx XXV", "Fairy-Max 5.0b", "1-0"));
    // The exit code tells the two failures apart: 1 when the file was read but holds no game to
    // score, 2 when a file cannot be read.
    const auto none = runCommand(builtProgram("vantrell-matchscore") + " Vantrell other.pgn");
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.err.find("no finished game of Vantrell"), std::string::npos) << none.err;

    const auto missing = runCommand(builtProgram("vantrell-matchscore") + " Vantrell gone.pgn");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("cannot read gone.pgn"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace vantrell
