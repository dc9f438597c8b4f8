// Chess-server mode fed the input as the characters arriving on the line: the
// word reader waiting for a challenge, the wait for a game's first board line,
// the style-12 lines taken into the game, the engine's moves on the boards they
// give (a shallow search), the echo wait and the watch while pondering, and the
// record files, until the input runs out and the line counts as lost.
//
// The first byte sets the search depth (1 to 3); the rest arrives on the line.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "server/link.h"
#include "server/link_server_side.h"
#include "server/server_session.h"
#include "shell/program_state.h"
#include "support/memory_console.h"

namespace {

using namespace vantrell;
using vantrell::fuzz::check;
using vantrell::fuzz::scratchFolder;

// The line: the input's characters, one per pass, each pass a hundredth of a
// second on the console's clock. Once they are all taken the line is lost.
class InputLink final : public Link {
  public:
    InputLink(std::string_view text, MemoryConsole& console) : text_(text), console_(console) {}

    void sendLine(std::string_view) override { ++linesSent; }
    void pollLink() override { take(true); }
    void readIfWaiting() override { take(false); }
    bool charWaiting() override { return at_ < text_.size(); }
    char lastReceived() const override { return last_; }
    void setLastReceived(char c) override { last_ = c; }
    long idleHundredths() override { return console_.clock - lastArrival_; }
    const LineTracker& lines() const override { return tracker_; }
    bool lineLost() const override { return at_ >= text_.size(); }

    long passes = 0;
    long linesSent = 0;

  private:
    void take(bool show) {
        ++passes;
        console_.advance(1);
        if (at_ >= text_.size()) return;
        last_ = text_[at_++];
        tracker_.take(last_);
        lastArrival_ = console_.clock;
        if (show) console_.writeCharacter(last_);
    }

    std::string_view text_;
    std::size_t at_ = 0;
    MemoryConsole& console_;
    char last_ = 0;
    long lastArrival_ = 0;
    LineTracker tracker_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 4096) return 0;
    const vantrell::fuzz::InScratchFolder inScratch;  // the game records land there

    MemoryConsole console;
    const auto state = std::make_unique<ProgramState>();
    Game& g = state->game;
    state->attach(&console, nullptr);
    setPieceValues(g.pos);
    g.settings.serverMode = true;
    g.settings.maxDepth = static_cast<std::int16_t>(1 + data[0] % 3);
    g.book.folder = scratchFolder().string();  // no book: every move is searched

    InputLink link(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), console);
    LinkServerSide side(link, &console);
    g.server = &side;
    g.engine.ponderWatch = &side;

    // As server mode runs once the person has logged in: challenge after challenge.
    int games = 0;
    while (!link.lineLost()) {
        g.progress.gameOver = false;
        awaitChallenge(g, link, side);
        if (link.lineLost()) break;
        if (!link.escapePressed() && !g.progress.gameOver)
            playServerGame(g, state->clocks, link, side);
        check(++games <= static_cast<int>(size), "more games than the line could start");
    }
    check(link.passes < 100000000L, "the line was polled without end");
    return 0;
}
