// The UCI engine while it thinks: stop, isready, quit and ponderhit answered in
// the middle of a search, the time it takes from the clocks, the end of input.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace vantrell::testing {
namespace {

// The lines of a run that start with prefix.
std::vector<EngineLine> linesStarting(const EngineRun& run, const std::string& prefix) {
    std::vector<EngineLine> out;
    for (const EngineLine& line : run.output.lines) {
        if (line.text.rfind(prefix, 0) == 0) out.push_back(line);
    }
    return out;
}

// The first move of an info line's pv.
std::string firstPvMove(const std::string& info) {
    const std::size_t pv = info.find(" pv ");
    if (pv == std::string::npos) return "";
    return info.substr(pv + 4, info.find(' ', pv + 4) - pv - 4);
}

std::unique_ptr<EngineRun> runUci(std::vector<GuiLine> lines) {
    lines.insert(lines.begin(), {"uci", std::nullopt});
    auto run = std::make_unique<EngineRun>(std::move(lines));
    run->run();
    return run;
}

TEST(UciThinkTest, StopInTheMiddleGivesTheBestMoveAtOnce) {
    const auto run = runUci({{"position startpos moves e2e4", std::nullopt},
                             {"go infinite", std::nullopt},
                             {"stop", 300},
                             {"isready", 300}});
    const std::vector<EngineLine> best = linesStarting(*run, "bestmove");
    ASSERT_EQ(best.size(), 1u);
    // What comes with the stop is answered after the move.
    ASSERT_FALSE(run->output.lines.empty());
    EXPECT_EQ(run->output.lines.back().text, "readyok");
    // Not before the stop, and within a few milliseconds of it.
    EXPECT_GE(best[0].at, 300);
    EXPECT_LE(best[0].at, 305);
    const std::vector<EngineLine> infos = linesStarting(*run, "info depth");
    ASSERT_GE(infos.size(), 3u);
    for (const EngineLine& info : infos) EXPECT_LE(info.at, best[0].at);
    // The move is the one the search reported last.
    EXPECT_EQ(movePart(best[0].text), firstPvMove(infos.back().text));
    EXPECT_TRUE(readUciMove(run->session.game().position(), movePart(best[0].text)));
}

TEST(UciThinkTest, IsreadyAndQuitAreAnsweredWhileThinking) {
    {
        const auto run = runUci({{"position startpos", std::nullopt},
                                 {"go infinite", std::nullopt},
                                 {"isready", 100},
                                 {"stop", 200}});
        const std::vector<EngineLine> ready = linesStarting(*run, "readyok");
        const std::vector<EngineLine> best = linesStarting(*run, "bestmove");
        ASSERT_EQ(ready.size(), 1u);
        ASSERT_EQ(best.size(), 1u);
        EXPECT_LE(ready[0].at, 105);
        EXPECT_GE(best[0].at, 200);
    }
    {
        // quit ends the program at once: no move, nothing more read.
        const auto run = runUci({{"position startpos", std::nullopt},
                                 {"go infinite", std::nullopt},
                                 {"quit", 100},
                                 {"isready", std::nullopt}});
        EXPECT_TRUE(linesStarting(*run, "bestmove").empty());
        EXPECT_TRUE(linesStarting(*run, "readyok").empty());
        EXPECT_LE(run->clock.peek(), 105);
    }
}

TEST(UciThinkTest, CommandsForLaterWaitForTheMove) {
    // A position sent while the engine thinks is taken after the move.
    const auto run = runUci({{"position startpos", std::nullopt},
                             {"go infinite", std::nullopt},
                             {"position startpos moves e2e4", 50},
                             {"stop", 100},
                             {"go depth 2", std::nullopt}});
    const std::vector<EngineLine> best = linesStarting(*run, "bestmove");
    ASSERT_EQ(best.size(), 2u);
    EXPECT_TRUE(readUciMove(standardStart(), movePart(best[0].text)));
    EXPECT_TRUE(readUciMove(run->session.game().position(), movePart(best[1].text)));
    EXPECT_EQ(run->session.game().moves().size(), 1u);
}

TEST(UciThinkTest, PonderWaitsForPonderhitThenTakesItsTime) {
    // 10 s each, 40 moves' share: 250 ms once the opponent has played.
    {
        const auto run = runUci({{"position startpos moves e2e4 e7e5", std::nullopt},
                                 {"go ponder wtime 10000 btime 10000", std::nullopt},
                                 {"ponderhit", 400}});
        const std::vector<EngineLine> best = linesStarting(*run, "bestmove");
        ASSERT_EQ(best.size(), 1u);
        EXPECT_GE(best[0].at, 400 + 240);
        EXPECT_LE(best[0].at, 400 + 255);
    }
    {
        // The opponent played something else: stop, and the GUI starts afresh.
        const auto run = runUci({{"position startpos moves e2e4 e7e5", std::nullopt},
                                 {"go ponder wtime 10000 btime 10000", std::nullopt},
                                 {"stop", 400}});
        const std::vector<EngineLine> best = linesStarting(*run, "bestmove");
        ASSERT_EQ(best.size(), 1u);
        EXPECT_GE(best[0].at, 400);
        EXPECT_LE(best[0].at, 405);
    }
}

TEST(UciThinkTest, TimeFromTheClocksAndFixedTimes) {
    struct Case {
        std::string go;
        std::int64_t earliest;
        std::int64_t latest;
    };
    const std::vector<Case> cases = {
        // A fortieth of 20 s.
        {"go wtime 20000 btime 20000", 490, 505},
        // With the increment's half and a seventh of the lead.
        {"go wtime 4000 btime 1200 winc 200 binc 200", 100 + 100 + 400 - 5, 605},
        // movetime less its margin: a tenth, at most 50 ms.
        {"go movetime 300", 265, 275},
        {"go movetime 700", 645, 655},
        // Behind on the clock: a sixtieth of its time, not a move made at once.
        {"go wtime 50000 btime 60000", 828, 840},
        // Almost out of time: the reserve leaves nothing but the first iteration.
        {"go wtime 40 btime 5000", 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.go);
        const auto run = runUci({{"position startpos", std::nullopt}, {c.go, std::nullopt}});
        const std::vector<EngineLine> best = linesStarting(*run, "bestmove");
        ASSERT_EQ(best.size(), 1u);
        EXPECT_GE(best[0].at, c.earliest);
        EXPECT_LE(best[0].at, c.latest);
    }
}

TEST(UciThinkTest, EndOfInputFinishesALimitedSearchAndStopsAnOpenOne) {
    {
        const auto run =
            runUci({{"position startpos", std::nullopt}, {"go depth 4", std::nullopt}});
        const std::vector<EngineLine> infos = linesStarting(*run, "info depth");
        ASSERT_EQ(infos.size(), 4u);
        EXPECT_EQ(infos.back().text.rfind("info depth 4 ", 0), 0u);
        EXPECT_EQ(linesStarting(*run, "bestmove").size(), 1u);
    }
    {
        const auto run =
            runUci({{"position startpos", std::nullopt}, {"go infinite", std::nullopt}});
        EXPECT_EQ(linesStarting(*run, "bestmove").size(), 1u);
        EXPECT_LE(run->clock.peek(), 50);
    }
}

TEST(UciThinkTest, TheBookAnswersWhileTheGameIsInIt) {
    std::vector<GuiLine> lines = {
        {"uci", std::nullopt}, {"position startpos", std::nullopt}, {"go depth 5", std::nullopt}};
    auto run = std::make_unique<EngineRun>(lines);
    run->session.game().useBook = true;
    run->run();
    const std::vector<EngineLine> book = linesStarting(*run, "info string book move ");
    const std::vector<EngineLine> best = linesStarting(*run, "bestmove ");
    ASSERT_EQ(book.size(), 1u);
    ASSERT_EQ(best.size(), 1u);
    EXPECT_TRUE(linesStarting(*run, "info depth").empty());
    EXPECT_EQ(movePart(best[0].text), book[0].text.substr(22));
    EXPECT_TRUE(readUciMove(standardStart(), movePart(best[0].text)));
}

}  // namespace
}  // namespace vantrell::testing
