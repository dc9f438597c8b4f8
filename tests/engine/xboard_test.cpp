#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace vantrell::testing {
namespace {

const std::vector<std::string> features = {
    "feature myname=\"Vantrell\" setboard=1 usermove=1 san=0 ping=1 colors=0 time=1 sigint=0 "
    "sigterm=0 reuse=1 analyze=1 draw=1",
    "feature option=\"OwnBook -check 1\"",
    "feature option=\"Move Overhead -spin 30 0 5000\"",
    "feature option=\"Style -combo *Classic /// Strong\"",
    "feature option=\"Clear Hash -button\"",
    "feature memory=1",
    "feature done=1"};
// The lines protover is answered with, before those of the commands after it.
const std::size_t featureLines = features.size();

TEST(XboardTest, Exchanges) {
    checkExchanges({
        {"xboard", {}},
        {"protover 2", features},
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
        // What is echoed stays one line: a control byte in the command is escaped.
        {"frob\rmove a1a1", {"Error (unknown command): frob\\x0dmove a1a1"}},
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
        {"option OwnBook=maybe",
         {"Error (OwnBook takes true or false, not 'maybe'): option OwnBook=maybe"}},
        {"option Contempt=16", {"Error (unknown option Contempt): option Contempt=16"}},
        {"option Move Overhead=100000",
         {"Error (Move Overhead takes a number from 0 to 5000, not '100000'): option Move "
          "Overhead=100000"}},
        {"option OwnBook=0", {}},
        {"option Move Overhead=200", {}},
        {"memory 64", {}},
        {"cores 2", {}},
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
        {"st: the seconds less a margin", {"st 1"}, 965, 975},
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
        ASSERT_EQ(run->output.lines.size(), featureLines + 2);
        EXPECT_EQ(run->output.lines[featureLines].text.rfind("move ", 0), 0u);
        EXPECT_EQ(run->output.lines[featureLines + 1].text, "pong 2");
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
    ASSERT_EQ(repeated->output.lines.size(), featureLines + 1);
    EXPECT_EQ(repeated->output.lines[featureLines].text, "1/2-1/2 {Draw by repetition}");
    // The game is over: no more thinking on the moves that still come.
    EXPECT_EQ(repeated->session.game().moves().size(), 9u);

    const auto fifty = runXboard({{"new", std::nullopt},
                                  {"setboard 7k/8/8/8/8/8/8/KR6 w - - 100 80", std::nullopt},
                                  {"go", std::nullopt}});
    ASSERT_EQ(fifty->output.lines.size(), featureLines + 1);
    EXPECT_EQ(fifty->output.lines[featureLines].text, "1/2-1/2 {Draw by fifty move rule}");
}

}  // namespace
}  // namespace vantrell::testing

namespace vantrell::testing {
namespace {

std::vector<EngineLine> linesWith(const EngineRun& run, const std::string& prefix) {
    std::vector<EngineLine> out;
    for (const EngineLine& line : run.output.lines) {
        if (line.text.rfind(prefix, 0) == 0) out.push_back(line);
    }
    return out;
}

TEST(XboardAnalyzeTest, AnalysisFollowsTheGuisChangesUntilExit) {
    const auto run = runXboard({{"new", std::nullopt},
                                {"post", std::nullopt},
                                {"analyze", std::nullopt},
                                {".", 300},
                                {"usermove e2e4", 600},
                                {"undo", 900},
                                {"setboard 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", 1200},
                                {"new", 1500},
                                {"exit", 1800},
                                {"ping 1", 1900}});
    // No move is ever given while analysing; the book does not answer either.
    EXPECT_TRUE(linesWith(*run, "move ").empty());
    const std::vector<EngineLine> stat = linesWith(*run, "stat01: ");
    ASSERT_EQ(stat.size(), 1u);
    EXPECT_TRUE(std::regex_match(stat[0].text, std::regex("stat01: \\d+ \\d+ \\d+ \\d+ 20")));
    // The lines of each stretch analyse its position: White's moves, then
    // Black's after e2e4, White's again after undo, the mate after setboard.
    const auto firstMoveOfLinesBetween = [&](std::int64_t from, std::int64_t to) {
        std::vector<std::string> moves;
        for (const EngineLine& line : run->output.lines) {
            const std::vector<std::string> f = splitFields(line.text);
            if (line.at >= from && line.at < to && f.size() >= 5 && f[0] != "stat01:") {
                moves.push_back(f[4]);
            }
        }
        return moves;
    };
    const std::vector<std::string> black = firstMoveOfLinesBetween(610, 900);
    ASSERT_FALSE(black.empty());
    ChessPosition afterE4 = standardStart();
    playChessMove(afterE4, *readUciMove(afterE4, "e2e4"));
    for (const std::string& m : black) EXPECT_TRUE(readSanMove(afterE4, m)) << m;
    const std::vector<std::string> mate = firstMoveOfLinesBetween(1200, 1500);
    ASSERT_FALSE(mate.empty());
    EXPECT_EQ(mate.back(), "Ra8#");
    EXPECT_FALSE(firstMoveOfLinesBetween(1500, 1800).empty());
    // After exit nothing is analysed: ping is answered at once and nothing follows.
    EXPECT_EQ(run->output.lines.back().text, "pong 1");
    EXPECT_TRUE(firstMoveOfLinesBetween(1810, 5000).empty());
}

TEST(XboardPonderTest, PondersAfterHardAndAnswersAHitAtOnce) {
    // Play e2e4 against the engine as Black with pondering on; the engine's
    // answer predicts a reply, which we then play.
    const auto first = runXboard({{"new", std::nullopt},
                                  {"hard", std::nullopt},
                                  {"level 0 1 0", std::nullopt},
                                  {"post", std::nullopt},
                                  {"usermove e2e4", std::nullopt}});
    const std::vector<EngineLine> moves = linesWith(*first, "move ");
    ASSERT_EQ(moves.size(), 1u);
    // Its last posted line: the move and the reply expected.
    std::string predictedSan;
    for (const EngineLine& line : first->output.lines) {
        const std::vector<std::string> f = splitFields(line.text);
        if (line.at <= moves[0].at && f.size() >= 6 && f[0] != "move") predictedSan = f[5];
    }
    ASSERT_FALSE(predictedSan.empty());
    ChessPosition afterReply = standardStart();
    playChessMove(afterReply, *readUciMove(afterReply, "e2e4"));
    playChessMove(afterReply, *readUciMove(afterReply, movePart(moves[0].text)));
    const std::optional<ChessMove> predicted = readSanMove(afterReply, predictedSan);
    ASSERT_TRUE(predicted);
    const std::int64_t t = moves[0].at;
    // The same game again: the predicted reply comes three seconds later (the
    // engine has pondered all that time) and is answered within its share.
    const auto hit = runXboard({{"new", std::nullopt},
                                {"hard", std::nullopt},
                                {"level 0 1 0", std::nullopt},
                                {"post", std::nullopt},
                                {"usermove e2e4", std::nullopt},
                                {"time 5900", t + 3000},
                                {"otim 5700", t + 3000},
                                {"usermove " + uciText(*predicted), t + 3000}});
    const std::vector<EngineLine> answers = linesWith(*hit, "move ");
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].text, moves[0].text);
    EXPECT_GE(answers[1].at, t + 3000);
    EXPECT_LE(answers[1].at, t + 3000 + 59000 / 40 + 2000 / 7 + 100);
    // It thought all along: lines posted between its move and the reply.
    bool posted = false;
    for (const EngineLine& line : hit->output.lines) {
        if (line.at > t + 500 && line.at < t + 3000) posted = true;
    }
    EXPECT_TRUE(posted);
    EXPECT_EQ(hit->session.game().moves().size(), 4u);

    // force after the hit: the reply stands, the answer is not given.
    const auto forced = runXboard({{"new", std::nullopt},
                                   {"hard", std::nullopt},
                                   {"level 0 1 0", std::nullopt},
                                   {"usermove e2e4", std::nullopt},
                                   {"usermove " + uciText(*predicted), t + 3000},
                                   {"force", t + 3010}});
    EXPECT_EQ(linesWith(*forced, "move ").size(), 1u);
    EXPECT_EQ(forced->session.game().moves().size(), 3u);

    // Another reply: the prediction is taken back and the real one answered.
    ChessPosition pos = afterReply;
    std::string other;
    for (const ChessMove& m : chessLegalMoves(pos)) {
        if (!(m == *predicted)) {
            other = uciText(m);
            break;
        }
    }
    const auto miss = runXboard({{"new", std::nullopt},
                                 {"hard", std::nullopt},
                                 {"level 0 1 0", std::nullopt},
                                 {"usermove e2e4", std::nullopt},
                                 {"usermove " + other, t + 1000}});
    const std::vector<EngineLine> missAnswers = linesWith(*miss, "move ");
    ASSERT_EQ(missAnswers.size(), 2u);
    EXPECT_EQ(miss->session.game().moves().size(), 4u);
    EXPECT_EQ(uciText(miss->session.game().moves()[2]), other);

    // easy: no pondering, the engine waits idle for the reply.
    const auto easy = runXboard({{"new", std::nullopt},
                                 {"easy", std::nullopt},
                                 {"post", std::nullopt},
                                 {"level 0 1 0", std::nullopt},
                                 {"usermove e2e4", std::nullopt}});
    const std::vector<EngineLine> easyMoves = linesWith(*easy, "move ");
    ASSERT_EQ(easyMoves.size(), 1u);
    EXPECT_EQ(easy->output.lines.back().text, easyMoves[0].text);
}

TEST(XboardTest, DrawOffersAndResigning) {
    // A queen down: a draw offer is taken.
    const auto behind = runXboard({{"new", std::nullopt},
                                   {"setboard 3qk3/8/8/8/8/8/3P4/4K3 w - - 0 1", std::nullopt},
                                   {"sd 3", std::nullopt},
                                   {"go", std::nullopt},
                                   {"draw", std::nullopt}});
    EXPECT_EQ(behind->output.lines.back().text, "offer draw");
    // Even: declined by saying nothing.
    const auto even = runXboard({{"new", std::nullopt},
                                 {"sd 3", std::nullopt},
                                 {"usermove e2e4", std::nullopt},
                                 {"draw", std::nullopt}});
    EXPECT_TRUE(linesWith(*even, "offer draw").empty());
    // Two queens down, move after move: the third such move is a resignation.
    const auto lost = runXboard({{"new", std::nullopt},
                                 {"setboard 4k3/8/8/8/8/8/qq6/7K w - - 0 1", std::nullopt},
                                 {"sd 2", std::nullopt},
                                 {"go", std::nullopt},
                                 {"usermove e8d8", std::nullopt},
                                 {"usermove d8c8", std::nullopt}});
    const std::vector<EngineLine> resigned = linesWith(*lost, "resign");
    EXPECT_EQ(resigned.size(), 1u);
    EXPECT_EQ(linesWith(*lost, "move ").size(), 2u);
}

}  // namespace
}  // namespace vantrell::testing
