#include <gtest/gtest.h>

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
        {"uci",
         {"id name Vantrell", "re:id author .+", "re:option .*", "re:option .*", "re:option .*",
          "re:option .*", "re:option .*", "uciok"}},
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
        {"frobnicate now", {"info string unknown command frobnicate now"}},
        {"setoption name Contempt value 16", {"info string unknown option Contempt"}},
        {"setoption name Hash value 0",
         {"info string Hash takes megabytes from 1 to 4096, not '0'"}},
        {"setoption name Style value Fast", {"info string Style is Classic or Strong, not 'Fast'"}},
        {"setoption name OwnBook value maybe",
         {"info string OwnBook takes true or false, not 'maybe'"}},
        {"setoption", {"info string setoption needs a name"}},
        // Numbers too large for any clock are cut to size, not overflowed.
        {"go wtime 9223372036854775807 btime -9223372036854775807 winc 9223372036854775807 "
         "movestogo 9223372036854775807 movetime 9223372036854775807 depth 2",
         {"re:info depth 1 .*", "re:info depth 2 .*", uciBestRe}},
        {"go searchmoves e2e4 d2d4 depth 1",
         {"info string go: searchmoves is not done, every move is searched", "re:info depth 1 .*",
          uciBestRe}},
        {"go wtime 1000 btime 1000 movetime",
         {"info string go: movetime needs a number", "re*:info depth .*", uciBestRe}},
        // A go without a limit searches until stop, here the end of the input.
        {"go depth x",
         {"info string go: depth needs a number", "info string go: unknown word x",
          "re*:info depth .*", uciBestRe}},
    });
}

}  // namespace
}  // namespace vantrell::testing
