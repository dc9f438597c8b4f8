#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace vantrell::testing {
namespace {

const std::string startFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST(UciTest, Exchanges) {
    checkExchanges({
        {"uci",
         {"id name Vantrell", "re:id author .+", "option name OwnBook type check default true",
          "option name Ponder type check default false",
          "option name Move Overhead type spin default 30 min 0 max 5000",
          "option name UCI_AnalyseMode type check default false",
          "option name Style type combo default Classic var Classic var Strong",
          "option name Hash type spin default 16 min 1 max 4096",
          "option name Clear Hash type button", "uciok"}},
        {"isready", {"readyok"}},
        {"ucinewgame", {}},
        {"position startpos moves e2e4 e7e5", {}},
        {"go depth 3", {uciInfoRe(1), uciInfoRe(2), uciInfoRe(3), uciBestRe}},
        // A mate found ends the search at once and is given in moves.
        {"position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", {}},
        {"go depth 5",
         {"re:info depth 1 seldepth \\d+ time \\d+ nodes \\d+ nps \\d+ score mate 1 pv a1a8",
          "bestmove a1a8"}},
        // Every move is mated at once.
        {"position fen 7K/5k2/8/8/8/8/P7/6q1 w - - 0 1", {}},
        {"go depth 3",
         {"re:info depth 1 .*", "re:info depth 2 .* score mate -1 pv .*", "re:bestmove .*"}},
        // No legal move: the null move.
        {"position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", {}},
        {"go depth 3", {"bestmove 0000"}},
    });
}

TEST(UciTest, BadInputIsAnsweredWithInfoStrings) {
    checkExchanges({
        {"uci", {"id name Vantrell", "re:id author .+", "re*:option .*", "uciok"}},
        {"position startpos moves e2e4 e7e5 e1e2 e8e7 e2e5 g1f3",
         {"info string illegal move e2e5 in "
          "rnbq1bnr/ppppkppp/8/4p3/4P3/8/PPPPKPPP/RNBQ1BNR w - - 2 3"}},
        {"position startpos moves e7e5", {"info string illegal move e7e5 in " + startFen}},
        {"position startpos moves e2e4 zz",
         {"info string illegal move zz in "
          "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR "
          "b KQkq - 0 1"}},
        {"position startpos moves e7e8", {"info string illegal move e7e8 in " + startFen}},
        {"position fen 8/8/8/8/8/8/8/8 w - - 0 1",
         {"re:info string bad position \\(.+\\): 8/8/8/8/8/8/8/8 w - - 0 1"}},
        {"position fen 4k3/8/8/8/8/8/8/4K2P w - - 0 1",
         {"re:info string bad position \\(.+\\): 4k3/8/8/8/8/8/8/4K2P w - - 0 1"}},
        {"position fen 4k3/8/8/8/8/8/4R3/4K3 w - - 0 1",
         {"re:info string bad position \\(.*check.*\\): .*"}},
        {"position fen 4k3/8/8/8/8/PPPPPPPP/PPPPPPPP/1N2K1N1 w - - 0 1",
         {"re:info string bad position \\(more than sixteen pieces of one side\\): .*"}},
        {"position", {"info string bad position: position needs startpos or fen"}},
        {"position startpos e2e4", {"info string bad position: e2e4 where moves was expected"}},
        {"position sideways", {"info string bad position: position needs startpos or fen"}},
        // A rejected position leaves none to think on.
        {"go depth 1",
         {"info string no position: the last position command was rejected", "bestmove 0000"}},
        {"position startpos", {}},
        {"frobnicate now", {"info string unknown command frobnicate now"}},
        // What is echoed stays one line: a control byte in the command is escaped.
        {"frob\rbestmove a1a1\x1b[2J",
         {"info string unknown command frob\\x0dbestmove a1a1\\x1b[2J"}},
        {"setoption name Contempt value 16", {"info string unknown option Contempt"}},
        {"setoption name Hash value 0",
         {"info string Hash takes a number from 1 to 4096, not '0'"}},
        {"setoption name Style value Fast",
         {"info string Style takes one of Classic Strong, not 'Fast'"}},
        {"setoption name OwnBook value maybe",
         {"info string OwnBook takes true or false, not 'maybe'"}},
        {"setoption", {"info string setoption needs a name"}},
        {"setoption name Move Overhead value 6000",
         {"info string Move Overhead takes a number from 0 to 5000, not '6000'"}},
        {"setoption name Move Overhead value",
         {"info string Move Overhead takes a number from 0 to 5000, not ''"}},
        {"setoption name UCI_AnalyseMode value yes",
         {"info string UCI_AnalyseMode takes true or false, not 'yes'"}},
        // Names are taken whatever their case; a button takes no value.
        {"setoption name move overhead value 100", {}},
        {"setoption name Clear Hash", {}},
        // Numbers too large for any clock are cut to size, not overflowed.
        {"go wtime 9223372036854775807 btime -9223372036854775807 winc 9223372036854775807 "
         "movestogo 9223372036854775807 movetime 9223372036854775807 depth 2",
         {"re:info depth 1 .*", "re:info depth 2 .*", uciBestRe}},
        {"go searchmoves e2e4 d2d4 depth 1",
         {"info string go: searchmoves is not done, every move is searched", "re:info depth 1 .*",
          uciBestRe}},
        {"go wtime 1000 btime 1000 movetime",
         {"info string go: movetime needs a number", "re*:info depth .*", uciBestRe}},
    });
}

TEST(UciTest, EveryGoIsAnsweredWithoutStop) {
    const std::string quick = "info string go: no usable limit, a quick answer";
    checkExchanges({
        {"uci", {"id name Vantrell", "re:id author .+", "re*:option .*", "uciok"}},
        {"position startpos moves e2e4", {}},
        // Limits that are no limits get a word and a quick answer.
        {"go", {quick, "re*:info depth .*", uciBestRe}},
        {"go depth x",
         {"info string go: depth needs a number", "info string go: unknown word x", quick,
          "re*:info depth .*", uciBestRe}},
        {"go depth",
         {"info string go: depth needs a number", quick, "re*:info depth .*", uciBestRe}},
        {"go movetime -5",
         {"info string go: movetime -5 is too small, left out", quick, "re*:info depth .*",
          uciBestRe}},
        {"go movetime abc",
         {"info string go: movetime needs a number", "info string go: unknown word abc", quick,
          "re*:info depth .*", uciBestRe}},
        {"go depth 0",
         {"info string go: depth 0 is too small, left out", quick, "re*:info depth .*", uciBestRe}},
        {"go wtime 5000",
         {"info string go: no clock for the side to move", quick, "re*:info depth .*", uciBestRe}},
        // A clock past its flag is no time at all: the first iteration's move.
        {"go wtime 1000 btime -20", {uciInfoRe(1), uciBestRe}},
        // A mate in two is searched three plies deep, and found.
        {"position fen 6k1/5ppp/8/8/8/1Q6/8/R5K1 w - - 0 1", {}},
        {"go mate 2",
         {"re*:info depth .*", "re:info depth [1-3] .* score mate [12] pv .*",
          "re:bestmove (b3b8|a1a8|b3g8|b3f7).*"}},
        {"position fen 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", {}},
        {"go mate 1", {uciInfoRe(1), uciBestRe}},
        // perft's divide and total, as the engine's own move generation walks.
        {"position startpos", {}},
        {"go perft 1", {"re*:[a-h][1-8][a-h][1-8]: 1", "", "Nodes searched: 20"}},
        {"position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", {}},
        // Chess counts 2039: the engine's generation never castles queen side while
        // the b-square is attacked.
        {"go perft 2", {"re*:[a-h][1-8][a-h][1-8]: \\d+", "", "Nodes searched: 2038"}},
    });
}

TEST(UciTest, GoNodesStopsNearTheCount) {
    EngineRun run({{"uci", std::nullopt},
                   {"position startpos moves e2e4", std::nullopt},
                   {"go nodes 30000", std::nullopt}});
    run.run();
    long most = 0;
    std::vector<std::int64_t> best;
    for (const EngineLine& line : run.output.lines) {
        const std::size_t at = line.text.find(" nodes ");
        if (at != std::string::npos) most = std::max(most, std::stol(line.text.substr(at + 7)));
        if (line.text.rfind("bestmove ", 0) == 0) best.push_back(line.at);
    }
    ASSERT_EQ(best.size(), 1u);
    EXPECT_LE(most, 31000);
    // The clock is looked at once in sixteen nodes, each look 0.8 ms: some 1.5 s
    // of virtual time for 30000 nodes, not the first iteration alone.
    EXPECT_GE(best[0], 700);
    EXPECT_LE(best[0], 2000);
}

}  // namespace
}  // namespace vantrell::testing
