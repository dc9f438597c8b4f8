// vantrell-engine: the program's engine for chess GUIs and match tools. It speaks
// UCI or xboard/CECP on standard input and output, the first command choosing
// which: "uci" or "xboard".
//
//   vantrell-engine            talk to a GUI
//   vantrell-engine --help     this text

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "board/random_numbers.h"
#include "engine/engine_io.h"
#include "engine/engine_session.h"
#include "engine/steady_clock.h"

using namespace vantrell;

namespace {

// Standard input as lines, read without blocking while the engine thinks.
class StandardInput final : public LineInput {
  public:
    // Never waits: an empty result means no whole line is here yet, or input has ended. A last
    // line without its newline is left for nextLine.
    std::optional<std::string> readyLine() override {
        if (std::optional<std::string> line = takeLine()) return line;
        // One read may bring only part of a line, so reading goes on until a line is complete or
        // nothing more is waiting.
        while (!ended_ && waitForBytes(0)) {
            readSome();
            if (std::optional<std::string> line = takeLine()) return line;
        }
        return std::nullopt;
    }

    std::optional<std::string> nextLine() override {
        for (;;) {
            if (std::optional<std::string> line = takeLine()) return line;
            if (ended_) {
                // A last line without its newline still counts.
                if (buffer_.empty()) return std::nullopt;
                std::string last;
                // The swap empties the buffer, so the next call reports the end instead of
                // repeating this line.
                last.swap(buffer_);
                return last;
            }
            waitForBytes(-1);
            readSome();
        }
    }

    // Whole lines still buffered keep this false after the stream closes, so commands that came
    // just before the end are not lost.
    bool ended() const override { return ended_ && buffer_.find('\n') == std::string::npos; }

  private:
    static bool waitForBytes(int timeoutMilliseconds) {
        pollfd fd{STDIN_FILENO, POLLIN, 0};
        for (;;) {
            const int ready = ::poll(&fd, 1, timeoutMilliseconds);
            if (ready < 0 && errno == EINTR) continue;
            // A closed pipe also counts as ready, which lets the read that follows discover the
            // end of input.
            return ready > 0;
        }
    }

    void readSome() {
        char bytes[4096];
        for (;;) {
            const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
            if (n < 0 && errno == EINTR) continue;
            // Zero is the end of the stream; a read error other than an interruption is treated
            // the same way.
            if (n <= 0) {
                ended_ = true;
                return;
            }
            buffer_.append(bytes, static_cast<std::size_t>(n));
            return;
        }
    }

    // Cuts the first whole line from the buffer: "uci\r\nisready" yields "uci" and leaves
    // "isready". A blank line yields an empty string, which differs from no line.
    std::optional<std::string> takeLine() {
        const std::size_t end = buffer_.find('\n');
        if (end == std::string::npos) return std::nullopt;
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
    }

    std::string buffer_;
    bool ended_ = false;
};

class StandardOutput final : public LineOutput {
  public:
    void writeLine(std::string_view line) override {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        // Output to a pipe is block-buffered, so without the flush a GUI could wait for an answer
        // still held here.
        std::fflush(stdout);
    }
};

// The book's choices, different from game to game.
class SeededRandom final : public RandomNumbers {
  public:
    SeededRandom() { seedRandom(); }
    void seedRandom() override { engine_.seed(std::random_device{}()); }
    int random(int n) override {
        // The distribution needs its lower bound no greater than its upper, which n - 1 would
        // break here. For n = 3 the results are 0, 1 and 2.
        if (n <= 0) return 0;
        return std::uniform_int_distribution<int>(0, n - 1)(engine_);
    }

  private:
    std::mt19937 engine_;
};

constexpr const char* usageText =
    "usage: vantrell-engine\n"
    "  The engine for chess GUIs: it reads UCI or xboard commands on standard input\n"
    "  (the first command, uci or xboard, chooses) and answers on standard output.\n"
    "  The opening book is looked for in the current directory, then beside the\n"
    "  program.\n";

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(usageText, stdout);
            return 0;
        }
        // Usage for a wrong argument goes to standard error, apart from the protocol's stream.
        std::fprintf(stderr, "vantrell-engine: unknown argument '%s'\n%s", argv[i], usageText);
        return 2;
    }
    // These four are declared before the session that uses them, so they are destroyed after it.
    StandardInput input;
    StandardOutput output;
    SteadyClock clock;
    SeededRandom random;
    EngineSession session(input, output, clock, random);
    session.run();
    return 0;
}
