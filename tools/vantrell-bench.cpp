// vantrell-bench: searches positions with the think driver's iterations and prints
// the node counts. Alone it runs a fixed list of positions and prints the total
// node count, the engine's fingerprint: a change that alters it alters play.
//
//   vantrell-bench                          the built-in list, fixed depth
//   vantrell-bench --depth D                the built-in list to depth D
//   vantrell-bench --fen FEN --depth D      one position, one line per iteration

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "board/position.h"
#include "search/pv.h"
#include "search/search_tables.h"
#include "search/setup.h"
#include "search/think.h"

using namespace vantrell;

namespace {

// The root line as stored, moves separated by single spaces.
std::string rootLine(const SearchTables& t) {
    std::string line;
    for (int i = 1; i <= rootLineLength(t.pv) && i <= maxPly; ++i) {
        if (!line.empty()) line += ' ';
        line += t.pv.pvText[i][1].view();
    }
    return line;
}

// Adds up the nodes of every iteration and, when asked, prints one line each.
class BenchObserver final : public ThinkObserver {
  public:
    BenchObserver(const SearchTables& tables, bool verbose) : t_(tables), printLines_(verbose) {}
    void iterationDone(const IterationReport& report) override {
        totalNodes += report.nodes;
        if (!printLines_) return;
        std::printf("info depth %d nodes %u score %d pv %s\n", report.depth,
                    static_cast<unsigned>(report.nodes), static_cast<int>(t_.search.rootScore),
                    rootLine(t_).c_str());
    }
    std::uint64_t totalNodes = 0;

  private:
    const SearchTables& t_;
    bool printLines_;
};

struct BenchResult {
    bool loaded = false;
    std::uint64_t nodes = 0;
    std::string bestMove;
};

// The longest think the search can be given; no clock runs, so it never ends one.
constexpr std::int32_t unlimitedSeconds = 32767;

// A position and the engine's tables, searched without a clock: no search ever
// stops on time and the node counts do not depend on the machine.
struct Searcher {
    Position pos;
    SearchTables tables;
};

// Searches one position from a fresh state, the side to move being the computer.
BenchResult runPosition(std::string_view fen, int depth, bool verbose) {
    BenchResult result;
    auto searcher = std::make_unique<Searcher>();
    SearchTables& t = searcher->tables;
    std::string error;
    if (!readFen(fen, searcher->pos, t, &error)) {
        std::fprintf(stderr, "vantrell-bench: %s\n", error.c_str());
        return result;
    }
    result.loaded = true;
    t.limits.maxDepth = static_cast<std::int16_t>(depth);

    BenchObserver observer(t, verbose);
    t.observer = &observer;
    searchPosition(searcher->pos, t, unlimitedSeconds);
    result.nodes = observer.totalNodes;
    const bool anyMove = t.search.rootMoveCount > 0 && t.search.rootLegalMoveFound;
    result.bestMove = anyMove ? std::string(t.pv.pvText[1][1].view()) : "(none)";
    return result;
}

// Positions of every phase: openings, sharp middlegames, castling and en-passant
// rights, promotions, endgames.
constexpr const char* benchPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r3k2r/2pb1ppp/2pp1q2/p7/1nP1B3/1P2P3/P2N1PPP/R2QK2R w KQkq a6 0 14",
    "4rrk1/2p1b1p1/p1p3q1/4p3/2P2n1p/1P1NR2P/PB3PP1/3R1QK1 b - - 2 24",
    "r3qbrk/6p1/2b2pPp/p3pP1Q/PpPpP2P/3P1B2/2PB3K/R5R1 w - - 16 42",
    "6k1/1R3p2/6p1/2Bp3p/3P2q1/P7/1P2rQ1K/5R2 b - - 4 44",
    "8/8/1p2k1p1/3p3p/1p1P1P1P/1P2PK2/8/8 w - - 3 54",
    "7r/2p3k1/1p1p1qp1/1P1Bp3/p1P2r1P/P7/4R3/Q4RK1 w - - 0 36",
    "r1bq1rk1/pp2b1pp/n1pp1n2/3P1p2/2P1p3/2N1P2N/PP2BPPP/R1BQ1RK1 b - - 2 10",
    "3r3k/2r4p/1p1b3q/p4P2/P2Pp3/1B2P3/3BQ1RP/6K1 w - - 3 87",
    "2r4r/1p4k1/1Pnp4/3Qb1pq/8/4BpPp/5P2/2RR1BK1 w - - 0 42",
    "4q1bk/6b1/7p/p1p4p/PNPpP2P/KN4P1/3Q4/4R3 b - - 0 37",
    "2q3r1/1r2pk2/pp3pp1/2pP3p/P1Pb1BbP/1P4Q1/R3NPP1/4R1K1 w - - 2 34",
    "1r2r2k/1b4q1/pp5p/2pPp1p1/P3Pn2/1P1B1Q1P/2R3P1/4BR1K b - - 1 37",
    "r3kbbr/pp1n1p1P/3ppnp1/q5N1/1P1pP3/P1N1B3/2P1QP2/R3KB1R b KQq b3 0 17",
    "8/6pk/2b1Rp2/3r4/1R1B2PP/P5K1/8/2r5 b - - 16 42",
    "1r4k1/4ppb1/2n1b1qp/pB4p1/1n1BP1P1/7P/2PNQPK1/3RN3 w - - 8 29",
    "8/p2B4/PkP5/4p1pK/4Pb1p/5P2/8/8 w - - 29 68",
    "3r4/ppq1ppkp/4bnp1/2pN4/2P1P3/1P4P1/PQ3PBP/R4K2 b - - 2 20",
    "5rr1/4n2k/4q2P/P1P2n2/3B1p2/4pP2/2N1P3/1RR1K2Q w - - 1 49",
    "1r5k/2pq2p1/3p3p/p1pP4/4QP2/PP1R3P/6PK/8 w - - 1 51",
    "q5k1/5ppp/1r3bn1/1B6/P1N2P2/BQ2P1P1/5K1P/8 b - - 2 34",
    "r1b2k1r/5n2/p4q2/1ppn1Pp1/3pp1p1/NP2P3/P1PPBK2/1RQN2R1 w - - 0 22",
    "r1bqk2r/pppp1ppp/5n2/4b3/4P3/P1N5/1PP2PPP/R1BQKB1R w KQkq - 0 5",
    "r1bqr1k1/pp1p1ppp/2p5/8/3N1Q2/P2BB3/1PP2PPP/R3K2R b KQ - 0 12",
    "8/8/8/8/5kp1/P7/8/1K1N4 w - - 0 1",
    "6k1/5ppp/8/8/8/8/1r3PPP/4R1K1 w - - 0 1",
};

constexpr int defaultBenchDepth = 5;

constexpr const char* usageText =
    "usage: vantrell-bench [--depth D]\n"
    "       vantrell-bench --fen FEN --depth D\n"
    "  alone: searches the built-in positions to depth D (default 5) and ends with\n"
    "  'bench <nodes> nodes <nps> nps'; with --fen: one line per iteration of the\n"
    "  position, then its best move. D runs from 1 to 20 (the most plies).\n";

int fail(const std::string& message) {
    std::fprintf(stderr, "vantrell-bench: %s\n%s", message.c_str(), usageText);
    return 2;
}

// The depth argument: a whole number from 1 to maxPly, or 0 when it is not one.
int parseDepth(const std::string& text) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 1 || value > maxPly) return 0;
    return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv) {
    std::string fen;
    int depth = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(usageText, stdout);
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--fen" && i + 1 < argc) {
            fen = argv[++i];
        } else if (arg == "--depth" && i + 1 < argc) {
            depth = parseDepth(argv[++i]);
            if (depth == 0) {
                return fail("depth must be a number from 1 to " + std::to_string(maxPly) +
                            ", not '" + argv[i] + "'");
            }
        } else if (arg == "--fen" || arg == "--depth") {
            return fail(std::string(arg) + " needs a value");
        } else {
            return fail("unknown argument '" + std::string(arg) + "'");
        }
    }
    if (!fen.empty() && depth == 0) return fail("--fen needs --depth");

    if (!fen.empty()) {
        const BenchResult r = runPosition(fen, depth, true);
        if (!r.loaded) return 1;
        std::printf("bestmove %s\n", r.bestMove.c_str());
        return 0;
    }

    if (depth == 0) depth = defaultBenchDepth;
    std::uint64_t total = 0;
    const auto start = std::chrono::steady_clock::now();
    int index = 0;
    for (const char* position : benchPositions) {
        ++index;
        const BenchResult r = runPosition(position, depth, false);
        if (!r.loaded) return 1;
        total += r.nodes;
        std::printf("position %2d  nodes %10llu  bestmove %-8s %s\n", index,
                    static_cast<unsigned long long>(r.nodes), r.bestMove.c_str(), position);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto nps = static_cast<unsigned long long>(seconds > 0 ? total / seconds : 0);
    std::printf("bench %llu nodes %llu nps\n", static_cast<unsigned long long>(total), nps);
    return 0;
}
