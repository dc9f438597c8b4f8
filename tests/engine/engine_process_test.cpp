// The built program, build/vantrell-engine, talked to through pipes as a GUI does.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>

namespace vantrell::testing {
namespace {

// Runs the built engine as a child process with its standard input and output on pipes, and holds
// a UCI and an xboard conversation with it. What the engine writes collects in buffer_, from which
// line() cuts one line at a time and lineStarting() skips ahead. A test checks started() before it
// sends anything. exitCode() reaps the child and records that in waited_; otherwise the destructor
// kills and reaps it, so a failed test leaves no engine behind.
class EngineProcess {
  public:
    EngineProcess() {
        int toChild[2];
        int fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(toChild[0], STDIN_FILENO);
            ::dup2(fromChild[1], STDOUT_FILENO);
            ::close(toChild[1]);
            ::close(fromChild[0]);
            // Only the child gets here. execl returns only on failure, and _exit then ends the
            // child without running the test program's own exit handlers; exitCode() would give
            // 127.
            const std::string program = std::string(VANTRELL_BINARY_DIR) + "/vantrell-engine";
            ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        in_ = toChild[1];
        out_ = fromChild[0];
    }
    ~EngineProcess() {
        if (in_ >= 0) ::close(in_);
        if (out_ >= 0) ::close(out_);
        // Once exitCode() has reaped the child, its pid may belong to another process, so no
        // signal is sent.
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool started() const { return pid_ > 0 && in_ >= 0; }

    void send(const std::string& line) {
        const std::string text = line + "\n";
        ASSERT_EQ(::write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void closeInput() {
        ::close(in_);
        // Keeps the destructor from closing the same descriptor number twice.
        in_ = -1;
    }

    // The next line, or nothing when none comes within the seconds.
    std::optional<std::string> line(int seconds = 20) {
        // Fixed once, so output arriving in pieces does not lengthen the wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            // One read may bring several lines; those left over are returned by later calls
            // without polling.
            const std::size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string text = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return text;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            // Also keeps a negative timeout from poll, which would wait without end.
            if (left.count() <= 0) return std::nullopt;
            pollfd fd{out_, POLLIN, 0};
            if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
            char bytes[1024];
            const ssize_t n = ::read(out_, bytes, sizeof bytes);
            if (n <= 0) return std::nullopt;
            buffer_.append(bytes, static_cast<std::size_t>(n));
        }
    }

    // The first line that starts with prefix; the lines before it are passed over.
    std::optional<std::string> lineStarting(const std::string& prefix) {
        // Each line passed over starts a new wait of 20 seconds.
        for (;;) {
            std::optional<std::string> text = line();
            if (!text || text->rfind(prefix, 0) == 0) return text;
        }
    }

    // The exit code once the program has ended, -1 when it does not end in time.
    int exitCode() {
        // 200 tries 50 ms apart, about ten seconds.
        for (int i = 0; i < 200; ++i) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                waited_ = true;
                // An engine ended by a signal gives -1 too, as a timeout does.
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            ::usleep(50 * 1000);
        }
        return -1;
    }

  private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    bool waited_ = false;
    std::string buffer_;
};

TEST(EngineProcessTest, UciThroughPipes) {
    EngineProcess engine;
    ASSERT_TRUE(engine.started());
    engine.send("uci");
    EXPECT_EQ(engine.line(), "id name Vantrell");
    EXPECT_EQ(engine.lineStarting("uciok"), "uciok");
    engine.send("setoption name OwnBook value false");
    engine.send("isready");
    // Taking the very next line also checks that setoption printed nothing.
    EXPECT_EQ(engine.line(), "readyok");
    engine.send("position startpos moves e2e4");
    engine.send("go depth 3");
    const std::optional<std::string> info = engine.line();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->rfind("info depth 1 seldepth ", 0), 0u) << *info;
    const std::optional<std::string> best = engine.lineStarting("bestmove ");
    ASSERT_TRUE(best);
    // A search without a limit, stopped in its middle.
    engine.send("go infinite");
    // Depth 2 reported means the search is under way when isready is sent.
    EXPECT_TRUE(engine.lineStarting("info depth 2 "));
    engine.send("isready");
    // A bestmove sent too early would be skipped here, and the wait after stop would then fail.
    EXPECT_EQ(engine.lineStarting("readyok"), "readyok");
    engine.send("stop");
    EXPECT_TRUE(engine.lineStarting("bestmove "));
    engine.send("quit");
    EXPECT_EQ(engine.exitCode(), 0);
}

TEST(EngineProcessTest, XboardThroughPipes) {
    EngineProcess engine;
    ASSERT_TRUE(engine.started());
    engine.send("xboard");
    engine.send("protover 2");
    EXPECT_EQ(engine.lineStarting("feature done="), "feature done=1");
    engine.send("new");
    engine.send("level 0 1 0");
    // xboard counts in centiseconds: 6000 is the one minute that level set.
    engine.send("time 6000");
    engine.send("otim 6000");
    engine.send("usermove e2e4");
    const std::optional<std::string> reply = engine.lineStarting("move ");
    ASSERT_TRUE(reply);
    // The pawn has left e2, so this is illegal whatever the engine replied.
    engine.send("usermove e2e5");
    EXPECT_EQ(engine.line(), "Illegal move: e2e5");
    // The end of the input ends the program as quit does.
    engine.closeInput();
    EXPECT_EQ(engine.exitCode(), 0);
}

}  // namespace
}  // namespace vantrell::testing
