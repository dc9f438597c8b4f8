#include "shell/program.h"

#include "game/testsuite.h"
#include "platform/line/serial_line_factory.h"
#include "server/server_session.h"
#include "shell/local_game.h"
#include "shell/new_game.h"

namespace vantrell {

namespace {

// The exit code of a run whose line to the chess server went away.
constexpr int lineLostExitCode = 3;
// The exit code of a test-suite run that could not start: the suite cannot be
// read, or holds no problem to run.
constexpr int suiteFailedExitCode = 1;

// What the /test: option starts afresh; the depth sum runs for the whole program.
void resetTestCounters(TestCounters& counters) {
    counters.problemsRun = 0;
    counters.problemsCorrect = 0;
    counters.testSecondsUsed = 0;
    counters.missedProblems.clear();
}

}  // namespace

Program::Program(std::unique_ptr<Console> console, std::unique_ptr<Mouse> mouse)
    : console_(std::move(console)), mouse_(std::move(mouse)) {
    state_.attach(console_.get(), mouse_.get());
}

void Program::setMachine(std::unique_ptr<PortIo> machine) {
    state_.machine = std::move(machine);
}

void Program::applyCommandLine(const CommandLine& commandLine, const ServerConfig& serverConfig) {
    Game& g = state_.game;
    g.settings = commandLine.settings;
    // A problem number of 0 or less runs the whole suite; 0 is what says so.
    if (g.settings.testProblemNumber < 0) g.settings.testProblemNumber = 0;
    if (commandLine.testCountersReset) resetTestCounters(g.tests);
    // The server chooses the games; a suite never runs beside it (main refuses the
    // pair), so its flags cannot keep the outer loop going after server mode ends.
    if (g.settings.serverMode) {
        g.settings.testMode = false;
        g.settings.testSuiteActive = false;
    }
    state_.serverConfig = serverConfig;
}

void Program::passOnNotices() {
    std::vector<std::string>& notices = state_.game.epd.notices;
    for (const std::string& notice : notices) {
        if (console_->isTerminal()) {
            laterMessages_.push_back(notice);
        } else {
            std::fprintf(messages_, "vantrell: %s\n", notice.c_str());
        }
    }
    if (!notices.empty()) std::fflush(messages_);
    notices.clear();
}

void Program::tellLater(const std::string& message) {
    if (console_->isTerminal()) {
        laterMessages_.push_back(message);  // once the terminal is given back
    } else {
        std::fprintf(messages_, "vantrell: %s\n", message.c_str());
        std::fflush(messages_);
    }
}

void Program::reportProblem() {
    if (console_->isTerminal()) return;  // the board and the think rows show it
    const std::string line = testProgressLine(state_.game.tests, state_.game.epd.problemId);
    std::fprintf(messages_, "%s\n", line.c_str());
    std::fflush(messages_);
}

int Program::run() {
    Game& g = state_.game;
    Settings& settings = g.settings;
    int exitCode = 0;
    for (;;) {
        if (!settings.useKeyboard && g.mouse != nullptr) g.mouse->showPointer();
        if (settings.serverMode) {
            if (!state_.machine) state_.machine = makePcFromEnvironment();
            if (!state_.server) {
                state_.server = std::make_unique<ServerSession>();
                state_.server->config = state_.serverConfig;
                state_.server->serial.io = state_.machine.get();
                openLink(*state_.server, *console_);
            }
            resetServerGame(g);
            const ServerEnd end = runServerMode(g, state_.clocks, *state_.server);
            if (end == ServerEnd::LineLost) {
                const std::string lost = "The connection to the chess server was lost.";
                console_->writeLine(lost);
                console_->flush();
                tellLater(lost);
                exitCode = lineLostExitCode;
            } else if (end == ServerEnd::NotConnected) {
                tellLater("No connection was made: dialing was stopped.");
            } else if (end == ServerEnd::NotLoggedIn) {
                tellLater("The input ended before the log-in was done; no game was played.");
            }
            endKey_ = 'q';
        } else {
            if (setUpNewGame(g)) {
                passOnNotices();
                endKey_ = playLocalGame(g);
                passOnNotices();
                if (settings.testMode) reportProblem();
            } else {
                passOnNotices();
                endKey_ = 'q';  // the suite cannot go on
                exitCode = suiteFailedExitCode;
            }
        }
        if (endKey_ == 'Q' || endKey_ == 'q') {
            if (!settings.testSuiteActive) break;
            for (auto& file : g.pos.board) file.fill(Empty);  // on to the next problem
        }
    }

    if (g.tests.problemsRun > 0) {
        console_->clearScreen();
        printTestReport(*console_, g.tests, settings.testSuiteName);
    }
    if (!settings.useKeyboard && g.mouse != nullptr) g.mouse->hidePointer();
    if (state_.server) closeLink(*state_.server);
    console_->flush();
    return exitCode;
}

}  // namespace vantrell
