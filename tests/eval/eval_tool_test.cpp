// The vantrell-eval program run as a user runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

// The exit code stays -1 when the pipe can't be opened or a signal ends the command, so neither
// can pass for the 0 or 2 the tests expect.
struct ToolRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Runs build/vantrell-eval with the given (already quoted) arguments.
ToolRun runEval(const std::string& arguments) {
    // popen hands this text to the shell, which resolves the quotes: a quoted FEN arrives as one
    // argument, an unquoted one as several.
    const std::string command =
        std::string(VANTRELL_BINARY_DIR) + "/vantrell-eval " + arguments + " 2>&1";
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
    // The output is read to its end first, since closing the pipe early could stop a program that
    // is still writing. pclose then waits for the exit status.
    const int status = pclose(pipe);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

// Trailing newlines go first, or the text after the last one would be empty. Text of a single line
// comes back whole.
std::string lastLine(const std::string& text) {
    std::string body = text;
    while (!body.empty() && body.back() == '\n') body.pop_back();
    const auto cut = body.rfind('\n');
    return cut == std::string::npos ? body : body.substr(cut + 1);
}

TEST(EvalToolTest, PrintsTheScoreForTheSideToMoveLast) {
    const struct {
        std::string arguments;
        std::string score;
    } cases[] = {
        {"'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1'", "-60"},
        {"'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1'", "60"},
        {"4k3/8/4p3/3N4/8/8/8/4K3 b - -", "219"},  // unquoted: the words are joined
        {"'4k3/8/8/8/8/8/8/4K3 w - -'", "0"},
    };
    for (const auto& c : cases) {
        const ToolRun run = runEval(c.arguments);
        EXPECT_EQ(run.exitCode, 0) << c.arguments << "\n" << run.output;
        EXPECT_EQ(lastLine(run.output), c.score) << c.arguments << "\n" << run.output;
    }
}

TEST(EvalToolTest, BadTextGetsOneLineAndExitCodeTwo) {
    for (const std::string arguments :
         {"'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq -'", "'8/8/8/8 w - -'",
          "'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq -'", "''"}) {
        const ToolRun run = runEval(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        if (arguments != "''") {
            // On empty output, find gives npos and size() - 1 wraps round to the same value, so
            // the one-line check below would pass without this assertion.
            ASSERT_FALSE(run.output.empty()) << arguments;
            EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << run.output;
        }
    }
}

}  // namespace
