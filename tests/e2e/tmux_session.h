// Runs the built program in an 80x25 tmux window of its own (a private tmux
// server), types into it and reads its screen. The server and everything in it
// is ended when the session object goes.
#pragma once

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace vantrell::e2e {

// Runs a shell command and returns what it printed.
inline std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

inline bool tmuxAvailable() {
    return system("tmux -V >/dev/null 2>&1") == 0;
}

// A folder of its own for the program's files, removed at the end.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vantrell-e2e-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }
    std::string read(const std::string& name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

  private:
    std::filesystem::path path_;
};

class TmuxSession {
  public:
    // Starts the program with the arguments in folder; when it ends the window
    // shows "EXIT:" and its exit code.
    TmuxSession(const std::filesystem::path& folder, const std::string& arguments) {
        // The server's socket lives in the folder, so nothing is left behind. Each
        // session gets a socket of its own: a server still shutting down must never
        // take the next session's commands.
        static int sessionsStarted = 0;
        socket_ = (folder / ("tmux-" + std::to_string(++sessionsStarted) + ".socket")).string();
        const std::string program = std::string(VANTRELL_BINARY_DIR) + "/vantrell";
        const std::string command = "cd '" + folder.string() + "' && '" + program + "' " +
                                    arguments + "; echo EXIT:$?; sleep 600";
        tmux("new-session -d -x 80 -y 25 -s play \"" + command + "\"");
    }
    ~TmuxSession() { tmux("kill-server"); }
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // Types the text as it stands.
    void type(const std::string& text) { tmux("send-keys -t play -l '" + text + "'"); }
    // Sends the bytes as they stand (escape sequences included).
    void sendBytes(const std::string& bytes) {
        std::string hex;
        char part[8];
        for (unsigned char b : bytes) {
            snprintf(part, sizeof part, " %02x", b);
            hex += part;
        }
        tmux("send-keys -t play -H" + hex);
    }

    // The 25 lines of the window, each padded to 80 characters.
    std::vector<std::string> screen() {
        std::vector<std::string> lines;
        std::istringstream in(tmux("capture-pane -p -t play"));
        std::string line;
        while (std::getline(in, line) && lines.size() < 25) {
            line.resize(80, ' ');
            lines.push_back(line);
        }
        while (lines.size() < 25) lines.emplace_back(80, ' ');
        return lines;
    }
    // length characters of a line from a column, both counted from 1.
    std::string text(int column, int line, int length) {
        return screen()[line - 1].substr(column - 1, length);
    }
    // Whether the text appears anywhere on the window.
    bool shows(const std::string& text) {
        for (const auto& line : screen()) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    // Waits (up to a limit) until the condition holds; false when it never did.
    bool waitFor(const std::function<bool()>& condition, int seconds = 30) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return condition();
    }
    bool waitForText(int column, int line, const std::string& expected, int seconds = 30) {
        return waitFor(
            [&] { return text(column, line, static_cast<int>(expected.size())) == expected; },
            seconds);
    }

    // The screen as text, for failure messages.
    std::string dump() {
        std::string out;
        for (const auto& line : screen()) out += line + "|\n";
        return out;
    }

  private:
    std::string tmux(const std::string& arguments) {
        return run("tmux -S '" + socket_ + "' -f /dev/null " + arguments + " 2>/dev/null");
    }

    std::string socket_;
};

}  // namespace vantrell::e2e
