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
        // movetime less its margin: a tenth, at most the move overhead (30 ms).
        {"go movetime 300", 265, 275},
        {"go movetime 700", 665, 675},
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

namespace vantrell::testing {
namespace {

TEST(UciOptionsTest, EachOptionDoesWhatItSays) {
    {
        // Move Overhead: kept back from a fixed time too (a tenth at most).
        const auto run = runUci({{"setoption name Move Overhead value 90", std::nullopt},
                                 {"position startpos", std::nullopt},
                                 {"go movetime 1000", std::nullopt}});
        const std::vector<EngineLine> best = linesStarting(*run, "bestmove");
        ASSERT_EQ(best.size(), 1u);
        EXPECT_GE(best[0].at, 905);
        EXPECT_LE(best[0].at, 915);
    }
    {
        // UCI_AnalyseMode: the search's view even while the book knows the position.
        std::vector<GuiLine> lines = {{"uci", std::nullopt},
                                      {"setoption name UCI_AnalyseMode value true", std::nullopt},
                                      {"position startpos", std::nullopt},
                                      {"go depth 2", std::nullopt}};
        auto run = std::make_unique<EngineRun>(lines);
        run->session.game().useBook = true;
        run->run();
        EXPECT_TRUE(linesStarting(*run, "info string book move").empty());
        EXPECT_EQ(linesStarting(*run, "info depth").size(), 2u);
    }
    {
        // Clear Hash: the second think starts as fresh as the first.
        const auto nodesOf = [](const std::vector<std::string>& between) {
            std::vector<GuiLine> lines = {{"position startpos moves e2e4 e7e5", std::nullopt},
                                          {"go depth 4", std::nullopt}};
            for (const std::string& line : between) lines.push_back({line, std::nullopt});
            lines.push_back({"go depth 4", std::nullopt});
            const auto run = runUci(lines);
            std::vector<std::string> nodes;
            for (const EngineLine& info : linesStarting(*run, "info depth 4 ")) {
                const std::size_t at = info.text.find(" nodes ");
                nodes.push_back(info.text.substr(at, info.text.find(" nps ") - at));
            }
            return nodes;
        };
        const std::vector<std::string> cleared = nodesOf({"setoption name Clear Hash"});
        ASSERT_EQ(cleared.size(), 2u);
        EXPECT_EQ(cleared[0], cleared[1]);
        const std::vector<std::string> kept = nodesOf({});
        ASSERT_EQ(kept.size(), 2u);
        EXPECT_NE(kept[0], kept[1]);
    }
}

}  // namespace
}  // namespace vantrell::testing

namespace vantrell::testing {
namespace {

// The depth of an "info depth d ..." line.
int depthOf(const std::string& info) {
    return std::stoi(info.substr(11));
}

TEST(UciProgressTest, LongThinksTellWhereTheyStand) {
    const auto run = runUci({{"position startpos moves e2e4", std::nullopt},
                             {"go infinite", std::nullopt},
                             {"stop", 3500}});
    const std::vector<EngineLine> nodes = linesStarting(*run, "info nodes ");
    // Once a second: at 1, 2 and 3 s.
    ASSERT_EQ(nodes.size(), 3u);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(nodes[i].text);
        EXPECT_TRUE(
            std::regex_match(nodes[i].text, std::regex("info nodes \\d+ nps \\d+ time \\d+")));
        EXPECT_GE(nodes[i].at, 1000 * static_cast<std::int64_t>(i + 1));
        EXPECT_LE(nodes[i].at, 1000 * static_cast<std::int64_t>(i + 1) + 5);
    }
    // The root moves, each as it starts, once the think has run a second.
    std::vector<EngineLine> current;
    for (const EngineLine& line : linesStarting(*run, "info depth ")) {
        if (line.text.find(" currmove ") != std::string::npos) current.push_back(line);
    }
    ASSERT_FALSE(current.empty());
    for (const EngineLine& line : current) {
        SCOPED_TRACE(line.text);
        EXPECT_GE(line.at, 1000);
        EXPECT_TRUE(std::regex_match(line.text, std::regex("info depth \\d+ currmove " + uciMoveRe +
                                                           " currmovenumber \\d+")));
    }
}

TEST(UciProgressTest, AStopInTheFirstRootMoveAddsNoLine) {
    // Where the iterations end when nothing stops them (the virtual clock makes
    // every run the same).
    const auto whole = runUci({{"position startpos moves e2e4", std::nullopt},
                               {"go infinite", std::nullopt},
                               {"stop", 4000}});
    std::vector<EngineLine> done;
    for (const EngineLine& line : linesStarting(*whole, "info depth ")) {
        if (line.text.find(" pv ") != std::string::npos && line.at < 3000) done.push_back(line);
    }
    ASSERT_GE(done.size(), 3u);
    const EngineLine& last = done.back();
    // Stopped just after that iteration: the next is in its first root move.
    const auto run = runUci({{"position startpos moves e2e4", std::nullopt},
                             {"go infinite", std::nullopt},
                             {"stop", last.at + 2}});
    std::vector<EngineLine> lines;
    for (const EngineLine& line : linesStarting(*run, "info depth ")) {
        if (line.text.find(" pv ") != std::string::npos) lines.push_back(line);
    }
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().text, last.text);
    const std::vector<EngineLine> best = linesStarting(*run, "bestmove ");
    ASSERT_EQ(best.size(), 1u);
    EXPECT_EQ(movePart(best[0].text), firstPvMove(last.text));
    EXPECT_EQ(depthOf(lines.back().text), depthOf(last.text));
}

}  // namespace
}  // namespace vantrell::testing
