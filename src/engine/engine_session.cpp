#include "engine/engine_session.h"

#include "engine/words.h"

namespace vantrell {

EngineSession::EngineSession(LineInput& input, LineOutput& output, MillisecondClock& clock,
                             RandomNumbers& random)
    : input_(input), output_(output), clock_(clock), game_(input, clock, random) {}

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

void EngineSession::inputEnded() {
    // Nobody is left to say stop: a think without limits ends now, one with
    // limits is finished and its move given.
    if (uciWaitForStop_) {
        uciWaitForStop_ = false;
        uciPondering_ = false;
        game_.stopThinking();
    }
}

}  // namespace vantrell
