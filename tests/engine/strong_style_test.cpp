// The Strong style and its options over UCI and xboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace vantrell::testing {
namespace {

// White mates in two with Qxh7+; the classic search does not see it in one ply,
// the strong one does (its check extension and capture search).
const std::string mateInTwo = "r1bq2rk/pp3pbp/2p1p1pQ/7P/3P4/2PB1N2/PP3PPR/2KR4 w - - 0 1";

TEST(StrongStyleTest, UciOptionsChooseTheSearchAndSizeItsTable) {
    EngineRun run({
        {"uci", std::nullopt},
        {"position fen " + mateInTwo, std::nullopt},
        {"go depth 1", std::nullopt},
        {"setoption name Style value Strong", std::nullopt},
        {"setoption name Hash value 3", std::nullopt},
        {"go depth 2", std::nullopt},
        {"setoption name Clear Hash", std::nullopt},
        {"go depth 2", std::nullopt},
        {"setoption name Style value Classic", std::nullopt},
        {"go depth 1", std::nullopt},
        {"setoption name Style value Strong", std::nullopt},
        {"quit", std::nullopt},
    });
    run.run();
    const auto classic =
        "re:info depth 1 seldepth \\d+ time \\d+ nodes \\d+ nps \\d+ score cp -?\\d+ pv .*";
    const auto strong =
        "re:info depth 2 seldepth \\d+ time \\d+ nodes \\d+ nps \\d+ score mate 2 pv h6h7 .*";
    for (const std::size_t go : {2u, 5u, 7u, 9u}) {
        const std::vector<std::string> answer = run.answersTo(go);
        const bool isStrong = go == 5 || go == 7;
        const std::vector<std::string> want =
            isStrong ? std::vector<std::string>{"re*:info depth 1 .*", strong, "re:bestmove .*"}
                     : std::vector<std::string>{classic, "re:bestmove .*"};
        EXPECT_TRUE(answersMatch(want, 0, answer, 0)) << "go " << go << ":" << joinLines(answer);
    }
    for (std::size_t set : {3u, 4u, 6u, 8u, 10u}) EXPECT_TRUE(run.answersTo(set).empty()) << set;
    EXPECT_EQ(run.session.game().style, EngineStyle::Strong);
    EXPECT_EQ(run.session.game().strongSearch().hashMegabytes(), 3);
}

TEST(StrongStyleTest, XboardOptionsAndMemory) {
    EngineRun run({
        {"xboard", std::nullopt},
        {"protover 2", std::nullopt},
        {"option Style=Strong", std::nullopt},
        {"memory 72", std::nullopt},
        {"option Clear Hash", std::nullopt},
        {"option Style=Quick", std::nullopt},
        {"memory lots", std::nullopt},
        {"setboard " + mateInTwo, std::nullopt},
        {"sd 2", std::nullopt},
        {"post", std::nullopt},
        {"go", std::nullopt},
        {"quit", std::nullopt},
    });
    run.run();
    const std::vector<std::string> features = run.answersTo(1);
    for (const char* feature :
         {"feature option=\"Style -combo *Classic /// Strong\"", "feature memory=1"}) {
        EXPECT_NE(std::find(features.begin(), features.end(), feature), features.end()) << feature;
    }
    for (std::size_t quiet : {2u, 3u, 4u}) EXPECT_TRUE(run.answersTo(quiet).empty()) << quiet;
    EXPECT_EQ(run.answersTo(5),
              std::vector<std::string>{
                  "Error (Style takes one of Classic Strong, not 'Quick'): option Style=Quick"});
    EXPECT_EQ(run.answersTo(6),
              std::vector<std::string>{"Error (memory needs a number of megabytes): memory lots"});
    // A mate in two, seen in two plies: the strong search answered.
    EXPECT_TRUE(answersMatch({"re*:1 .*", "re:2 100002 \\d+ \\d+ Qxh7\\+ .*", "move h6h7"}, 0,
                             run.answersTo(10), 0))
        << joinLines(run.answersTo(10));
    EXPECT_EQ(run.session.game().style, EngineStyle::Strong);
    // The memory less what the rest of the engine keeps.
    EXPECT_EQ(run.session.game().strongSearch().hashMegabytes(), 64);
}

}  // namespace
}  // namespace vantrell::testing

namespace vantrell::testing {
namespace {

// Clear Hash arrives while the classic search thinks (xboard answers option at
// once): the tables the think is using stay until it ends, and its move comes.
TEST(StrongStyleTest, ClearHashWhileThinking) {
    for (const char* style : {"Classic", "Strong"}) {
        SCOPED_TRACE(style);
        EngineRun run({
            {"xboard", std::nullopt},
            {"protover 2", std::nullopt},
            {std::string("option Style=") + style, std::nullopt},
            {"st 2", std::nullopt},
            {"go", std::nullopt},
            {"option Clear Hash", 300},
            {"option Clear Hash", 900},
            {"quit", std::nullopt},
        });
        // The Strong search looks at the clock once in 1024 nodes, not 16: the
        // same virtual second in nodes keeps the think short in every build.
        if (std::string(style) == "Strong")
            run.clock.setStepMicroseconds(clockStepMicroseconds * 64);
        run.run();
        std::vector<std::string> all;
        for (const EngineLine& line : run.output.lines) all.push_back(line.text);
        EXPECT_EQ(std::count_if(all.begin(), all.end(),
                                [](const std::string& l) { return l.rfind("move ", 0) == 0; }),
                  1)
            << joinLines(all);
        EXPECT_EQ(std::count_if(all.begin(), all.end(),
                                [](const std::string& l) { return l.rfind("Error", 0) == 0; }),
                  0)
            << joinLines(all);
    }
}

}  // namespace
}  // namespace vantrell::testing
