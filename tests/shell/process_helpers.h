// Starting the built program from a test: with pipes or in a pseudo-terminal
// (tests/support/tmux_session.h runs it in a tmux window). Every process started
// here is waited for, or killed when it does not end in time.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace vantrell::testing_support {

struct RunResult {
    int exitCode = -1;      // -1 when it did not exit normally
    int signal = 0;         // the signal that ended it, if one did
    bool timedOut = false;  // killed because it did not end in time
    std::string out;        // stdout (and, in a pseudo-terminal, stderr and the screen)
    std::string err;        // stderr with pipes
};

// Runs the program with stdout and stderr on pipes and stdin empty (/dev/null).
RunResult runWithPipes(const std::vector<std::string>& args,
                       std::chrono::milliseconds limit = std::chrono::seconds(20));

// Runs the program in a pseudo-terminal of the given size and terminal type,
// typing nothing.
RunResult runInPty(const std::vector<std::string>& args, int columns, int lines,
                   std::chrono::milliseconds limit = std::chrono::seconds(20),
                   const std::string& terminalType = "xterm");

}  // namespace vantrell::testing_support
