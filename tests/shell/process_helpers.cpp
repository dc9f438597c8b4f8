/*
 * Starts the built program in a child process, collects what it writes until its output ends or
 * the time is up, then reaps it and reports how it ended. One deadline, fixed after the fork,
 * covers both the reading and the wait in finish(), so a run that closes its output early still
 * has only the rest of its limit to exit.
 */
#include "process_helpers.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "../support/tmux_session.h"

namespace vantrell::testing_support {

namespace {

using Clock = std::chrono::steady_clock;
using testing::programPath;

// The array points into the caller's strings, so path and args must outlive it and stay unchanged
// until execv, which also needs the null at the end.
std::vector<char*> argvFor(const std::string& path, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Waits for the child, killing it first when the deadline has passed.
void finish(pid_t pid, Clock::time_point deadline, RunResult& result) {
    int status = 0;
    for (;;) {
        // WNOHANG returns at once while the child still runs, which lets the loop watch the
        // deadline.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (Clock::now() >= deadline) {
            result.timedOut = true;
            kill(pid, SIGKILL);
            // A killed child must still be reaped; this wait may block, as SIGKILL cannot be
            // ignored.
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
}

int millisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Never negative, because poll would take that as waiting without limit. A rest under one
    // millisecond counts as 0 and ends the reading loops.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

RunResult runWithPipes(const std::vector<std::string>& args, std::chrono::milliseconds limit) {
    RunResult result;
    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return result;
    const std::string path = programPath();
    std::vector<char*> argv = argvFor(path, args);
    const pid_t pid = fork();
    if (pid == 0) {
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(errPipe[0]);
        execv(path.c_str(), argv.data());
        // Reached only when execv fails; _exit skips the exit handlers and buffers copied from the
        // test process.
        _exit(127);
    }
    // While the parent held a write end, read would never report the end of the output.
    close(outPipe[1]);
    close(errPipe[1]);
    const auto deadline = Clock::now() + limit;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0 && millisecondsLeft(deadline) > 0) {
        // Both pipes are watched together: reading one to its end first could block a child that
        // has filled the other.
        if (poll(fds, 2, millisecondsLeft(deadline)) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                // poll skips a negative descriptor, so the closed pipe no longer wakes the loop.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (pollfd& p : fds) {
        if (p.fd >= 0) close(p.fd);
    }
    finish(pid, deadline, result);
    return result;
}

RunResult runInPty(const std::vector<std::string>& args, int columns, int lines,
                   std::chrono::milliseconds limit, const std::string& terminalType) {
    RunResult result;
    const std::string path = programPath();
    std::vector<char*> argv = argvFor(path, args);
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(columns);
    ws.ws_row = static_cast<unsigned short>(lines);
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid < 0) return result;
    if (pid == 0) {
        // Set in the child, so the test process keeps its own TERM.
        setenv("TERM", terminalType.c_str(), 1);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    const auto deadline = Clock::now() + limit;
    while (millisecondsLeft(deadline) > 0) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, millisecondsLeft(deadline)) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;  // EIO once the program has ended
        result.out.append(buffer, static_cast<std::size_t>(n));
    }
    // The master stays open until the child is reaped, since closing it hangs up the terminal and
    // could end the program with SIGHUP.
    finish(pid, deadline, result);
    close(master);
    return result;
}

}  // namespace vantrell::testing_support
