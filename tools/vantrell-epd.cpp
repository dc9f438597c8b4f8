// vantrell-epd: the engine for chess GUIs on a suite of test positions. Each EPD
// line's position is thought on for a fixed time, as a GUI's "go movetime"
// would have it, and the move is judged against the line's "bm" moves.
//
//   vantrell-epd [--style Classic|Strong] [--ms N] [--depth N] [--nodes N] [--hash MB] FILE
//
// With --nodes the think ends after about so many nodes (and at the time, if it
// comes first): a run that does not depend on the machine's speed.
// One line per position (its id, solved or missed, the move, the depth and the
// nodes of the last finished iteration, the milliseconds, the nodes a second), then "solved: S of
// N". The book is not used.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/chess_rules.h"
#include "board/random_numbers.h"
#include "engine/engine_game.h"
#include "engine/engine_io.h"
#include "engine/steady_clock.h"

using namespace vantrell;

namespace {

// No GUI: no line ever arrives.
class NoInput final : public LineInput {
  public:
    std::optional<std::string> readyLine() override { return std::nullopt; }
    std::optional<std::string> nextLine() override { return std::nullopt; }
    bool ended() const override { return false; }
};

class FixedRandom final : public RandomNumbers {
  public:
    void seedRandom() override {}
    int random(int) override { return 0; }
};

// Keeps the last iteration's depth and nodes.
class LastIteration final : public ThinkListener {
  public:
    void iterationDone(const IterationLine& line) override { last = line; }
    void lineWhileThinking(const std::string&) override {}
    void inputEnded() override {}
    IterationLine last;
};

// The text of an operation ("bm", "id") of an EPD line, without quotes; empty
// when the line has none.
std::string operation(const std::string& line, const std::string& name) {
    std::size_t at = 0;
    for (;;) {
        at = line.find(name + " ", at);
        if (at == std::string::npos) return {};
        if (at == 0 || line[at - 1] == ' ' || line[at - 1] == ';') break;
        ++at;
    }
    const std::size_t start = at + name.size() + 1;
    const std::size_t end = line.find(';', start);
    std::string text =
        line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::erase(text, '"');
    return text;
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ') ++i;
        if (i > start) out.push_back(text.substr(start, i - start));
    }
    return out;
}

int usage() {
    std::fputs(
        "usage: vantrell-epd [--style Classic|Strong] [--ms N] [--depth N] [--nodes N] [--hash MB] "
        "FILE\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    EngineStyle style = EngineStyle::Strong;
    std::int64_t ms = 1000;
    int depth = 0;
    std::uint64_t nodes = 0;
    int hash = 16;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--style" && hasValue) {
            const std::string_view v = argv[++i];
            if (v != "Classic" && v != "Strong") return usage();
            style = v == "Strong" ? EngineStyle::Strong : EngineStyle::Classic;
        } else if (arg == "--ms" && hasValue) {
            ms = std::atoll(argv[++i]);
        } else if (arg == "--depth" && hasValue) {
            depth = std::atoi(argv[++i]);
        } else if (arg == "--nodes" && hasValue) {
            nodes = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--hash" && hasValue) {
            hash = std::atoi(argv[++i]);
        } else if (!arg.empty() && arg[0] != '-' && file.empty()) {
            file = arg;
        } else {
            return usage();
        }
    }
    if (file.empty()) return usage();
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "vantrell-epd: cannot read %s\n", file.c_str());
        return 2;
    }

    NoInput input;
    SteadyClock clock;
    FixedRandom random;
    EngineGame game(input, clock, random);
    game.useBook = false;
    game.style = style;
    game.strongSearch().setHashMegabytes(hash);

    int solved = 0;
    int total = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> fields = words(line);
        if (fields.size() < 4) continue;
        const std::string fen = fields[0] + " " + fields[1] + " " + fields[2] + " " + fields[3];
        ChessPosition pos;
        std::string why;
        if (!readEnginePosition(fen, pos, &why)) {
            std::fprintf(stderr, "vantrell-epd: bad position (%s): %s\n", why.c_str(),
                         line.c_str());
            continue;
        }
        std::vector<ChessMove> best;
        for (const std::string& san : words(operation(line, "bm"))) {
            if (const std::optional<ChessMove> m = readSanMove(pos, san)) best.push_back(*m);
        }
        if (best.empty()) {
            std::fprintf(stderr, "vantrell-epd: no usable bm: %s\n", line.c_str());
            continue;
        }
        std::string id = operation(line, "id");
        if (id.empty()) id = std::to_string(total + 1);

        game.newGame();
        game.setGame(pos, {});
        LastIteration listener;
        ThinkLimits limits;
        limits.milliseconds = ms;
        limits.depth = depth;
        limits.nodes = nodes;
        limits.fixedTime = true;
        const std::int64_t start = clock.milliseconds();
        const Decision decision = game.think(limits, listener);
        const std::int64_t took = clock.milliseconds() - start;
        const bool ok =
            decision.move && std::find(best.begin(), best.end(), *decision.move) != best.end();
        ++total;
        if (ok) ++solved;
        // The speed of the search up to its last finished iteration.
        const std::int64_t searched = std::max<std::int64_t>(listener.last.milliseconds, 1);
        std::printf(
            "%s %s %s depth %d nodes %llu ms %lld nps %lld\n", id.c_str(), ok ? "solved" : "missed",
            decision.move ? sanText(pos, *decision.move).c_str() : "none", listener.last.depth,
            static_cast<unsigned long long>(listener.last.nodes), static_cast<long long>(took),
            static_cast<long long>(listener.last.nodes * 1000 / searched));
        std::fflush(stdout);
    }
    std::printf("solved: %d of %d\n", solved, total);
    return 0;
}
