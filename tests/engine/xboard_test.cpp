#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace vantrell::testing {
namespace {

const std::string features =
    "feature myname=\"Vantrell\" setboard=1 usermove=1 san=0 ping=1 colors=0 time=1 sigint=0 "
    "sigterm=0 reuse=1 analyze=0 draw=0 memory=1 option=\"Style -combo Classic /// Strong\" "
    "option=\"Clear Hash -button\" done=1";

TEST(XboardTest, Exchanges) {
    checkExchanges({
        {"xboard", {}},
        {"protover 2", {features}},
        {"accepted setboard", {}},
        {"new", {}},
        {"random", {}},
        {"sd 3", {}},
        {"post", {}},
        {"usermove e2e4", {xboardPostRe(1), xboardPostRe(2), xboardPostRe(3), xboardMoveRe}},
        {"nopost", {}},
        {"ping 7", {"pong 7"}},
        {"force", {}},
        {"usermove g1f3", {}},
        {"go", {xboardMoveRe}},
        // The engine plays Black still; White's move is answered.
        {"usermove d2d4", {xboardMoveRe}},
        {"result 1/2-1/2 {Draw by agreement}", {}},
        {"new", {}},
        // Mate in one: the move, then the result.
        {"setboard 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", {}},
        {"post", {}},
        {"go", {"1 100001 0 20 Ra8#", "move a1a8", "1-0 {White mates}"}},
        {"new", {}},
        {"setboard 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", {}},
        {"go", {"1/2-1/2 {Stalemate}"}},
        {"setboard 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", {}},
        {"go", {"1-0 {White mates}"}},
        {"quit", {}},
        {"ping 8", {}},
    });
}

TEST(XboardTest, BadInputIsAnsweredInTheProtocolsForms) {
    checkExchanges({
        {"xboard", {}},
        {"new", {}},
        {"force", {}},
        {"usermove e2e5", {"Illegal move: e2e5"}},
        {"usermove e2", {"Illegal move: e2"}},
        {"usermove", {"Error (usermove needs one move): usermove"}},
        {"usermove e2e4 e7e5", {"Error (usermove needs one move): usermove e2e4 e7e5"}},
        // A bare move is a move too (for a GUI that turned usermove down).
        {"e2e4", {}},
        {"e2e4", {"Illegal move: e2e4"}},
        {"frobnicate", {"Error (unknown command): frobnicate"}},
        {"setboard 8/8/8/8/8/8/8/8 w - - 0 1",
         {"re:Error \\(illegal position: .+\\): setboard 8/8/8/8/8/8/8/8 w - - 0 1"}},
        {"setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1",
         {"re:Error \\(illegal position: .+\\): setboard .*"}},
        {"setboard", {"re:Error \\(illegal position: .+\\): setboard"}},
        {"level 40 x 0", {"Error (bad level): level 40 x 0"}},
        {"level 40 5", {"Error (bad level): level 40 5"}},
        {"level 40 5:75 0", {"Error (bad level): level 40 5:75 0"}},
        {"level 40 5:30 0.5", {}},
        {"st -1", {"Error (st needs a number): st -1"}},
        {"sd deep", {"Error (sd needs a number): sd deep"}},
        {"time", {"Error (time needs a number): time"}},
        {"time 9223372036854775807", {}},
        {"time -5", {}},
        {"otim 9223372036854775807", {}},
        {"st 999999999999", {}},
        {"level 0 99999:59 999999999999", {}},
        // The game stands where it stood before the bad commands.
        {"usermove e7e5", {}},
    });
}

std::unique_ptr<EngineRun> runXboard(std::vector<GuiLine> lines) {
    lines.insert(lines.begin(), {{"xboard", std::nullopt}, {"protover 2", std::nullopt}});
    auto run = std::make_unique<EngineRun>(std::move(lines));
    run->run();
    return run;
}

std::vector<std::string> splitFields(const std::string& line) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        if (end > at) out.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

std::vector<EngineLine> moveLines(const EngineRun& run) {
    std::vector<EngineLine> out;
    for (const EngineLine& line : run.output.lines) {
        if (line.text.rfind("move ", 0) == 0) out.push_back(line);
    }
    return out;
}

TEST(XboardTest, TheTimeOfAMove) {
    struct Case {
        const char* what;
        std::vector<std::string> commands;
        std::int64_t earliest;
        std::int64_t latest;
    };
    const std::vector<Case> cases = {
        {"st: the seconds less a margin", {"st 1"}, 945, 955},
        {"st in tenths", {"st 0.3"}, 265, 275},
        {"the level's base before any time is given", {"level 0 0:20 0"}, 495, 505},
        // 40 moves in 5 minutes: the move is one of 40 to make in 20 s.
        {"time and otim", {"level 40 5 0", "time 2000", "otim 2000"}, 495, 505},
        {"increment", {"level 0 1 0.5", "time 1000", "otim 1000"}, 495, 505},
        {"little time left", {"level 0 1 0", "time 5", "otim 6000"}, 0, 5},
        // Behind on the clock: a sixtieth of its 50 s, not a move made at once.
        {"behind", {"level 0 1 0", "time 5000", "otim 6000"}, 828, 840},
        {"past the flag", {"level 0 1 0", "time -20", "otim 6000"}, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<GuiLine> lines = {{"new", std::nullopt}};
        for (const std::string& command : c.commands) lines.push_back({command, std::nullopt});
        lines.push_back({"go", std::nullopt});
        const auto run = runXboard(lines);
        const std::vector<EngineLine> moves = moveLines(*run);
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_GE(moves[0].at, c.earliest);
        EXPECT_LE(moves[0].at, c.latest);
    }
}

TEST(XboardTest, MoveNowForceAndNewWhileThinking) {
    {
        // ? gives the best move so far at once.
        const auto run = runXboard({{"new", std::nullopt},
                                    {"post", std::nullopt},
                                    {"st 100", std::nullopt},
                                    {"go", std::nullopt},
                                    {"?", 300}});
        const std::vector<EngineLine> moves = moveLines(*run);
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_GE(moves[0].at, 300);
        EXPECT_LE(moves[0].at, 305);
        // It is the first move of the last line posted (ply score time nodes pv).
        const std::string& posted = run->output.lines[run->output.lines.size() - 2].text;
        const std::vector<std::string> fields = splitFields(posted);
        ASSERT_GE(fields.size(), 5u) << posted;
        const std::optional<ChessMove> played =
            readUciMove(standardStart(), movePart(moves[0].text));
        ASSERT_TRUE(played);
        EXPECT_EQ(fields[4], sanText(standardStart(), *played)) << posted;
    }
    for (const char* command : {"force", "new", "result 0-1 {White resigns}"}) {
        // The game went on without the engine's move: none is given.
        SCOPED_TRACE(command);
        const auto run = runXboard({{"new", std::nullopt},
                                    {"st 100", std::nullopt},
                                    {"go", std::nullopt},
                                    {command, 200},
                                    {"ping 1", std::nullopt}});
        EXPECT_TRUE(moveLines(*run).empty());
        ASSERT_FALSE(run->output.lines.empty());
        EXPECT_EQ(run->output.lines.back().text, "pong 1");
        EXPECT_LE(run->output.lines.back().at, 205);
    }
    {
        // time and otim while thinking are kept for the next move; ping waits for
        // the move.
        const auto run = runXboard({{"new", std::nullopt},
                                    {"st 1", std::nullopt},
                                    {"go", std::nullopt},
                                    {"ping 2", 100},
                                    {"quit", std::nullopt}});
        ASSERT_EQ(run->output.lines.size(), 3u);
        EXPECT_EQ(run->output.lines[1].text.rfind("move ", 0), 0u);
        EXPECT_EQ(run->output.lines[2].text, "pong 2");
    }
}

TEST(XboardTest, UndoAndRemoveTakeMovesBack) {
    const auto run = runXboard({{"new", std::nullopt},
                                {"force", std::nullopt},
                                {"usermove e2e4", std::nullopt},
                                {"usermove e7e5", std::nullopt},
                                {"usermove g1f3", std::nullopt},
                                {"undo", std::nullopt},
                                {"usermove d2d4", std::nullopt},
                                {"usermove d7d5", std::nullopt},
                                {"remove", std::nullopt}});
    EXPECT_EQ(fenText(run->session.game().position()),
              "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2");
}

TEST(XboardTest, DrawsByRepetitionAndTheFiftyMoveRuleAreClaimed) {
    // The kings go out and back twice: the start stands for the third time.
    const auto repeated = runXboard({{"new", std::nullopt},
                                     {"force", std::nullopt},
                                     {"setboard 7k/8/8/8/8/8/8/K7 w - - 0 1", std::nullopt},
                                     {"usermove a1b1", std::nullopt},
                                     {"usermove h8g8", std::nullopt},
                                     {"usermove b1a1", std::nullopt},
                                     {"usermove g8h8", std::nullopt},
                                     {"usermove a1b1", std::nullopt},
                                     {"usermove h8g8", std::nullopt},
                                     {"usermove b1a1", std::nullopt},
                                     {"usermove g8h8", std::nullopt},
                                     {"go", std::nullopt},
                                     {"usermove a1a2", std::nullopt}});
    ASSERT_EQ(repeated->output.lines.size(), 2u);
    EXPECT_EQ(repeated->output.lines[1].text, "1/2-1/2 {Draw by repetition}");
    // The game is over: no more thinking on the moves that still come.
    EXPECT_EQ(repeated->session.game().moves().size(), 9u);

    const auto fifty = runXboard({{"new", std::nullopt},
                                  {"setboard 7k/8/8/8/8/8/8/KR6 w - - 100 80", std::nullopt},
                                  {"go", std::nullopt}});
    ASSERT_EQ(fifty->output.lines.size(), 2u);
    EXPECT_EQ(fifty->output.lines[1].text, "1/2-1/2 {Draw by fifty move rule}");
}

}  // namespace
}  // namespace vantrell::testing
