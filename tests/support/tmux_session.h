// Runs the built program in a window of its own tmux server, types into it and
// reads its screen back. The program's exit code and the terminal modes before
// and after the run are written to files, and the window stays open afterwards.
// The server and everything in it is ended when the session object goes.
#pragma once

#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace vantrell::testing {

// The program under test, as built beside the tests.
inline std::string programPath() {
    return std::string(VANTRELL_BINARY_DIR) + "/vantrell";
}

// The text in single quotes for the shell.
inline std::string shellQuoted(const std::string& s) {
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

inline bool tmuxAvailable() {
    return std::system("tmux -V >/dev/null 2>&1") == 0;
}

class TmuxSession {
  public:
    using Screen = std::vector<std::string>;
    static constexpr std::chrono::milliseconds defaultLimit = std::chrono::seconds(30);

    // Starts the program with the arguments in a window of the given size; it runs
    // in `folder`, or in the session's own folder when none is given. Each session
    // has a server (and socket) of its own, so a server still shutting down never
    // takes the next session's commands.
    // Each entry of environment ("NAME=value") is set for the program; an entry
    // without '=' ("NAME") is unset.
    TmuxSession(const std::vector<std::string>& args, int columns, int lines,
                const std::filesystem::path& folder = {},
                const std::vector<std::string>& environment = {}) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vantrell-tmux-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return;
        dir_ = pattern;
        const std::string workDir = folder.empty() ? dir_ : folder.string();
        std::ofstream(dir_ + "/tmux.conf") << "set -g default-terminal screen-256color\n"
                                              "set -g status off\n";
        std::string command = shellQuoted(programPath());
        for (const std::string& a : args) {
            command += ' ';
            command += shellQuoted(a);
        }
        std::string exports;
        for (const std::string& entry : environment) {
            exports += entry.find('=') == std::string::npos ? "unset " + entry + "\n"
                                                            : "export " + shellQuoted(entry) + "\n";
        }
        std::ofstream(dir_ + "/run.sh")
            << "cd " << shellQuoted(workDir) << "\n"
            << exports << "control=" << shellQuoted(dir_) << "\n"
            << "trap : INT\n"  // Ctrl-C ends the program, not this script
            << "stty -g > \"$control/before\"\n"
            << "sh -c 'echo $$ > \"$1\"; shift; exec \"$@\"' sh \"$control/pid\" " << command
            << "\n"
            << "status=$?\n"
            << "stty -g > \"$control/after\"\n"
            << "echo $status > \"$control/rc.tmp\"; mv \"$control/rc.tmp\" \"$control/rc\"\n"
            << "exec sleep 300\n";
        tmux("new-session -d -s t -x " + std::to_string(columns) + " -y " + std::to_string(lines) +
             " " + shellQuoted("sh " + dir_ + "/run.sh"));
        started_ = true;
    }
    ~TmuxSession() {
        if (dir_.empty()) return;
        if (started_) tmux("kill-server");
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    bool started() const { return started_; }

    // The visible screen as text, one line each, trailing blanks removed.
    Screen screen() {
        Screen lines;
        std::istringstream in(tmux("capture-pane -p -t t"));
        for (std::string line; std::getline(in, line);) {
            while (!line.empty() && line.back() == ' ') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }
    // The screen with its colour sequences.
    std::string screenWithColors() { return tmux("capture-pane -p -e -t t"); }
    // length characters of a line from a column, both counted from 1, blanks included.
    std::string text(int column, int line, int length) {
        const Screen s = screen();
        std::string row = line >= 1 && line <= static_cast<int>(s.size()) ? s[line - 1] : "";
        row.resize(std::max<std::size_t>(row.size(), column - 1 + length), ' ');
        return row.substr(column - 1, length);
    }
    // The screen as text, for failure messages.
    std::string dump() {
        std::string out;
        for (const std::string& line : screen()) out += line + "|\n";
        return out;
    }

    // Keys by tmux's names ("q", "C-c", "Enter").
    void sendKeys(const std::string& keys) { tmux("send-keys -t t " + keys); }
    // Types the text as it stands.
    void type(const std::string& text) { tmux("send-keys -t t -l " + shellQuoted(text)); }
    // Sends the bytes as they stand (escape sequences included).
    void sendBytes(const std::string& bytes) {
        std::string hex;
        char part[8];
        for (unsigned char b : bytes) {
            std::snprintf(part, sizeof part, " %02x", b);
            hex += part;
        }
        tmux("send-keys -t t -H" + hex);
    }
    // The program's process id (0 before it has started).
    int programPid() {
        const std::string pid = readFile("pid");
        return pid.empty() ? 0 : std::atoi(pid.c_str());
    }
    // Sends the signal to the program itself.
    void signalProgram(int sig) {
        const std::string pid = readFile("pid");
        if (!pid.empty()) kill(std::atoi(pid.c_str()), sig);
    }

    // Waits until the condition holds; false when it never did in time.
    bool waitFor(const std::function<bool()>& condition,
                 std::chrono::milliseconds limit = defaultLimit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (condition()) return true;
            pause();
        }
        return condition();
    }
    // Waits until the predicate holds for the screen.
    template <typename Predicate>
    bool waitForScreen(Predicate p, std::chrono::milliseconds limit = defaultLimit) {
        return waitFor([&] { return p(screen()); }, limit);
    }
    // Waits until a line shows the text from a column.
    bool waitForText(int column, int line, const std::string& expected,
                     std::chrono::milliseconds limit = defaultLimit) {
        return waitFor(
            [&] { return text(column, line, static_cast<int>(expected.size())) == expected; },
            limit);
    }
    // Waits for the program to end; its exit code as the shell saw it, -1 on time-out.
    int waitForExit(std::chrono::milliseconds limit = defaultLimit) {
        std::string rc;
        waitFor([&] { return !(rc = readFile("rc")).empty(); }, limit);
        return rc.empty() ? -1 : std::atoi(rc.c_str());
    }

    // The terminal modes (stty -g) before and after the program ran.
    std::string modesBefore() { return readFile("before"); }
    std::string modesAfter() { return readFile("after"); }
    // A tmux format value of the pane, such as #{alternate_on}.
    std::string paneValue(const std::string& format) {
        std::string v = tmux("display-message -p -t t " + shellQuoted(format));
        while (!v.empty() && (v.back() == '\n' || v.back() == ' ')) v.pop_back();
        return v;
    }

  private:
    std::string tmux(const std::string& command) {
        const std::string line = "env -u TMUX TERM=xterm tmux -S " + shellQuoted(dir_ + "/socket") +
                                 " -f " + shellQuoted(dir_ + "/tmux.conf") + " " + command +
                                 " 2>/dev/null";
        std::string out;
        if (FILE* p = popen(line.c_str(), "r")) {
            char buffer[4096];
            std::size_t n = 0;
            while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
            pclose(p);
        }
        return out;
    }
    std::string readFile(const std::string& name) {
        std::ifstream in(dir_ + "/" + name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

    std::string dir_;
    bool started_ = false;
};

}  // namespace vantrell::testing
