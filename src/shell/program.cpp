#include "shell/program.h"

#include "shell/local_game.h"
#include "shell/new_game.h"
#include "shell/server_mode.h"
#include "shell/test_problem.h"
#include "shell/testsuite.h"

namespace vantrell {

namespace {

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
    engine_.console = console_.get();
    engine_.mouse = mouse_.get();
}

void Program::applyCommandLine(const CommandLine& commandLine) {
    engine_.settings = commandLine.settings;
    // A problem number of 0 or less runs the whole suite; 0 is what says so.
    if (engine_.settings.testProblemNumber < 0) engine_.settings.testProblemNumber = 0;
    if (commandLine.testCountersReset) resetTestCounters(engine_.tests);
    if (commandLine.serverConfigRequested) readServerConfig(engine_);
}

void Program::passOnNotices() {
    std::vector<std::string>& notices = engine_.epd.notices;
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

void Program::reportProblem() {
    if (console_->isTerminal()) return;  // the board and the think rows show it
    const std::string line = testProgressLine(engine_.tests, engine_.epd.problemId);
    std::fprintf(messages_, "%s\n", line.c_str());
    std::fflush(messages_);
}

int Program::run() {
    Settings& settings = engine_.settings;
    for (;;) {
        if (!settings.useKeyboard && engine_.mouse != nullptr) engine_.mouse->showPointer();
        if (settings.serverMode) {
            openLink(engine_);
            resetServerGame(engine_);
            runServerMode(engine_);
            endKey_ = 'q';
        } else {
            if (setUpNewGame(engine_)) {
                passOnNotices();
                endKey_ = playLocalGame(engine_);
                if (settings.testMode) reportProblem();
            } else {
                passOnNotices();
                endKey_ = 'q';  // the suite cannot go on
            }
        }
        if (endKey_ == 'Q' || endKey_ == 'q') {
            if (!settings.testSuiteActive) break;
            for (auto& file : engine_.pos.board) file.fill(Empty);  // on to the next problem
        }
    }

    if (engine_.tests.problemsRun > 0) {
        console_->clearScreen();
        printTestReport(engine_);
    }
    if (!settings.useKeyboard && engine_.mouse != nullptr) engine_.mouse->hidePointer();
    if (settings.serverMode) closeLink(engine_);
    console_->flush();
    return 0;
}

}  // namespace vantrell
