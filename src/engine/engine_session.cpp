/*
 * Turns the lines a chess GUI sends into calls on one game and writes back what its search
 * reports. The loop takes a line, splits it into words and passes it to the handler of the
 * protocol in force, which the first recognised command settles. A think runs inside that same
 * loop: until it returns, new lines, finished iterations and progress come in through the
 * callbacks at the end, which may stop the think through the game. Options set earlier shape the
 * thinks that follow.
 */
#include "engine/engine_session.h"

#include <algorithm>

#include "board/error_text.h"
#include "engine/words.h"

namespace vantrell {

const std::vector<EngineOption>& EngineSession::options() {
    using Kind = EngineOption::Kind;
    // Built on the first call and kept until the program ends, so a pointer findOption returns
    // into it stays valid.
    static const std::vector<EngineOption> list = {
        {"OwnBook", Kind::Check, "true", 0, 0, {}, true},
        {"Ponder", Kind::Check, "false", 0, 0, {}, false},
        {"Move Overhead",
         Kind::Spin,
         std::to_string(defaultMoveOverhead),
         0,
         longestMoveOverhead,
         {},
         true},
        {"UCI_AnalyseMode", Kind::Check, "false", 0, 0, {}, false},
        {"Style", Kind::Combo, "Classic", 0, 0, {"Classic", "Strong"}, true},
        {"Hash", Kind::Spin, "16", 1, 4096, {}, false},
        {"Clear Hash", Kind::Button, "", 0, 0, {}, true},
    };
    return list;
}

bool EngineSession::setOption(std::string_view name, std::string_view value, std::string* error) {
    const EngineOption* option = findOption(options(), name);
    if (option == nullptr) {
        setError(error, "unknown option " + std::string(name));
        return false;
    }
    // The value is checked before anything is applied, so a refused one leaves every setting as it
    // was.
    const std::optional<std::string> taken = optionValue(*option, value, error);
    if (!taken) return false;
    applyOption(*option, *taken);
    return true;
}

// Names are matched by exact spelling with the list above; an option listed there without a branch
// here is accepted and changes nothing.
void EngineSession::applyOption(const EngineOption& option, const std::string& value) {
    if (option.name == "OwnBook") {
        ownBook_ = value == "true";
    } else if (option.name == "UCI_AnalyseMode") {
        analyseMode_ = value == "true";
    } else if (option.name == "Move Overhead") {
        moveOverhead_ = readInteger(value).value_or(defaultMoveOverhead);
    } else if (option.name == "Clear Hash") {
        // During a think the Classic search's tables stay, as it is using them; only the strong
        // search's hash is emptied.
        game_.clearTables();
    } else if (option.name == "Style") {
        game_.style = value == "Strong" ? EngineStyle::Strong : EngineStyle::Classic;
    } else if (option.name == "Hash") {
        game_.strongSearch().setHashMegabytes(static_cast<int>(readInteger(value).value_or(16)));
    }
    // Ponder is the GUI's own switch: it sends go ponder or it does not.
    if (option.name == "OwnBook" || option.name == "UCI_AnalyseMode") {
        // Worked out from both switches whichever one changed: OwnBook true with analyse mode true
        // gives no book, and analyse mode going back to false restores it without OwnBook being
        // sent again.
        game_.useBook = ownBook_ && !analyseMode_;
    }
}

// The game keeps references to the same input, clock and random numbers, so these must outlive the
// session.
EngineSession::EngineSession(LineInput& input, LineOutput& output, MillisecondClock& clock,
                             RandomNumbers& random)
    : input_(input), output_(output), clock_(clock), game_(input, clock, random) {}

// Lines set aside go first, in their order; the end of the input shows only once that queue is
// empty.
std::optional<std::string> EngineSession::nextLine() {
    if (!setAside_.empty()) {
        std::string line = std::move(setAside_.front());
        setAside_.pop_front();
        return line;
    }
    return input_.nextLine();
}

void EngineSession::run() {
    while (!quit_) {
        // xboard's analysis goes on whenever no command is waiting.
        if (protocol_ == Protocol::Xboard && xbAnalyzing_ && !xbAnalysisDone_ &&
            setAside_.empty()) {
            xboardAnalyse();
            // Back to the loop's test, since the analysis may have changed the flags; once it is
            // marked done, the loop waits for a line instead of starting it again.
            continue;
        }
        const std::optional<std::string> line = nextLine();
        if (!line) break;
        handle(*line);
    }
}

void EngineSession::handle(const std::string& line) {
    const std::vector<std::string> words = splitWords(line);
    if (words.empty()) return;
    const std::string& command = words[0];
    if (protocol_ == Protocol::Undecided) {
        if (command == "uci") {
            // No return here: the line that picks the protocol is also passed on to that
            // protocol's handler below.
            protocol_ = Protocol::Uci;
        } else if (command == "xboard" || command == "protover") {
            protocol_ = Protocol::Xboard;
        } else if (command == "quit") {
            quit_ = true;
            return;
        } else {
            say("Vantrell: send uci or xboard first");
            return;
        }
    }
    if (protocol_ == Protocol::Uci) {
        uciCommand(words, line);
    } else {
        xboardCommand(words, line);
    }
}

void EngineSession::iterationDone(const IterationLine& line) {
    if (protocol_ == Protocol::Uci) {
        uciIteration(line);
    } else {
        xboardIteration(line);
    }
}

void EngineSession::lineWhileThinking(const std::string& line) {
    const std::vector<std::string> words = splitWords(line);
    if (words.empty()) return;
    if (protocol_ == Protocol::Uci) {
        uciWhileThinking(words, line);
    } else {
        xboardWhileThinking(words, line);
    }
}

// Runs inside the think, so the flags are changed before the stop and already hold their new
// values when the think returns. In the Classic search a repeated stop does nothing.
void EngineSession::inputEnded() {
    // Nobody is left to say stop: a think without limits ends now, one with
    // limits is finished and its move given.
    if (uciWaitForStop_) {
        uciWaitForStop_ = false;
        uciPondering_ = false;
        game_.stopThinking();
    }
    // xboard: no move will come to ponder on, nothing more to analyse for.
    if (xbPondering_ && !xbPonderHit_) {
        xbPonderMiss_ = true;
        game_.stopThinking();
    }
    if (xbAnalyzing_) {
        xbAnalyzing_ = false;
        game_.stopThinking();
    }
}

void EngineSession::rootMoveStarted(const ChessMove& move, int number, int depth, std::int64_t ms) {
    // UCI: which root move a long iteration is on, once the think has run a second.
    if (protocol_ != Protocol::Uci || ms < 1000) return;
    say("info depth " + std::to_string(depth) + " currmove " + uciText(move) + " currmovenumber " +
        std::to_string(number));
}

void EngineSession::progress(std::uint64_t nodes, std::int64_t ms) {
    if (protocol_ != Protocol::Uci) return;
    // Multiplying first keeps the fraction: 50 nodes in 20 ms give 2500, where dividing first
    // would give 2000. A time of 0 counts as 1 ms, which avoids dividing by zero.
    const std::uint64_t nps =
        nodes * 1000 / static_cast<std::uint64_t>(std::max<std::int64_t>(ms, 1));
    say("info nodes " + std::to_string(nodes) + " nps " + std::to_string(nps) + " time " +
        std::to_string(ms));
}

}  // namespace vantrell
