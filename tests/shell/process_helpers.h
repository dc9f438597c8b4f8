// Starting the built program from a test: with pipes, in a pseudo-terminal, or in
// a tmux session whose screen can be read back. Every process started here is
// waited for, or killed when it does not end in time.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace vantrell::testing_support {

// The program under test, as built beside the tests.
std::string programPath();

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

// Runs the program in a pseudo-terminal of the given size, typing nothing.
RunResult runInPty(const std::vector<std::string>& args, int columns, int lines,
                   std::chrono::milliseconds limit = std::chrono::seconds(20));

// A detached tmux server of our own, with one window of the given size that runs
// the program. The program's exit code and the terminal modes before and after the
// run are written to files, and the window stays open afterwards.
class TmuxSession {
  public:
    TmuxSession(const std::vector<std::string>& args, int columns, int lines);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // The visible screen as text, one line each, trailing blanks removed.
    std::vector<std::string> screen();
    // The screen with its colour sequences.
    std::string screenWithColors();
    // Waits until the predicate holds for the screen; false on time-out.
    template <typename Predicate>
    bool waitForScreen(Predicate p, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (p(screen())) return true;
            pause();
        }
        return false;
    }
    void sendKeys(const std::string& keys);
    // Sends the signal to the program itself.
    void signalProgram(int sig);
    // Waits for the program to end; its exit code as the shell saw it, -1 on time-out.
    int waitForExit(std::chrono::milliseconds limit = std::chrono::seconds(20));
    // The terminal modes (stty -g) before and after the program ran.
    std::string modesBefore();
    std::string modesAfter();
    // A tmux format value of the pane, such as #{alternate_on}.
    std::string paneValue(const std::string& format);

    bool started() const { return started_; }

  private:
    std::string tmux(const std::string& command);
    std::string readFile(const std::string& name);
    static void pause();

    std::string dir_;
    bool started_ = false;
};

}  // namespace vantrell::testing_support
