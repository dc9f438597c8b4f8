#include "process_helpers.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace vantrell::testing_support {

namespace {

using Clock = std::chrono::steady_clock;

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
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (Clock::now() >= deadline) {
            result.timedOut = true;
            kill(pid, SIGKILL);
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
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

}  // namespace

std::string programPath() {
    return std::string(VANTRELL_BINARY_DIR) + "/vantrell";
}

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
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    const auto deadline = Clock::now() + limit;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0 && millisecondsLeft(deadline) > 0) {
        if (poll(fds, 2, millisecondsLeft(deadline)) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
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
                   std::chrono::milliseconds limit) {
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
        setenv("TERM", "xterm", 1);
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
    finish(pid, deadline, result);
    close(master);
    return result;
}

TmuxSession::TmuxSession(const std::vector<std::string>& args, int columns, int lines) {
    char pattern[] = "/tmp/vantrell-e2e-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    dir_ = pattern;
    std::ofstream(dir_ + "/tmux.conf") << "set -g default-terminal screen-256color\n"
                                          "set -g status off\n";
    std::string command = quoted(programPath());
    for (const std::string& a : args) command += " " + quoted(a);
    std::ofstream(dir_ + "/run.sh")
        << "cd " << quoted(dir_) << "\n"
        << "trap : INT\n"  // Ctrl-C ends the program, not this script
        << "stty -g > before\n"
        << "sh -c 'echo $$ > pid; exec \"$0\" \"$@\"' " << command << "\n"
        << "status=$?\n"
        << "stty -g > after\n"
        << "echo $status > rc.tmp; mv rc.tmp rc\n"
        << "exec sleep 300\n";
    tmux("new-session -d -s t -x " + std::to_string(columns) + " -y " + std::to_string(lines) +
         " " + quoted("sh " + dir_ + "/run.sh"));
    started_ = true;
}

TmuxSession::~TmuxSession() {
    if (dir_.empty()) return;
    if (started_) tmux("kill-server");
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

std::string TmuxSession::tmux(const std::string& command) {
    const std::string line = "env -u TMUX TERM=xterm tmux -S " + quoted(dir_ + "/socket") + " -f " +
                             quoted(dir_ + "/tmux.conf") + " " + command + " 2>/dev/null";
    std::string out;
    if (FILE* p = popen(line.c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

std::vector<std::string> TmuxSession::screen() {
    std::vector<std::string> lines;
    std::istringstream in(tmux("capture-pane -p -t t"));
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string TmuxSession::screenWithColors() {
    return tmux("capture-pane -p -e -t t");
}

void TmuxSession::sendKeys(const std::string& keys) {
    tmux("send-keys -t t " + keys);
}

void TmuxSession::signalProgram(int sig) {
    const std::string pid = readFile("pid");
    if (!pid.empty()) kill(std::atoi(pid.c_str()), sig);
}

int TmuxSession::waitForExit(std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        const std::string rc = readFile("rc");
        if (!rc.empty()) return std::atoi(rc.c_str());
        pause();
    }
    return -1;
}

std::string TmuxSession::modesBefore() {
    return readFile("before");
}
std::string TmuxSession::modesAfter() {
    return readFile("after");
}

std::string TmuxSession::paneValue(const std::string& format) {
    std::string v = tmux("display-message -p -t t " + quoted(format));
    while (!v.empty() && (v.back() == '\n' || v.back() == ' ')) v.pop_back();
    return v;
}

std::string TmuxSession::readFile(const std::string& name) {
    std::ifstream in(dir_ + "/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void TmuxSession::pause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

}  // namespace vantrell::testing_support
