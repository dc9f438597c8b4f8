/*
 * Runs the bench program as a separate process through the shell and compares its printed text and
 * exit code with what is expected. Searches are checked by their info lines and the final bestmove
 * line; refused arguments by an empty standard output, the error text and exit code 2.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Runs the built bench with the arguments and returns what it printed on
// standard output; exitCode, when given, receives its exit code (-1 when it did
// not exit normally).
std::string runBench(const std::string& arguments, int* exitCode = nullptr) {
    // The shell parses the arguments, so a FEN needs single quotes around its spaces, and a test
    // can add redirections.
    const std::string command = std::string(VANTRELL_BINARY_DIR) + "/vantrell-bench " + arguments;
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    // pclose waits for the program and gives a wait status, which has to be unpacked to get the
    // exit code.
    const int status = pclose(pipe);
    if (exitCode != nullptr) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

TEST(BenchToolTest, OneLinePerIterationThenTheBestMove) {
    const std::string out = runBench("--fen '6k1/5ppp/8/8/8/8/5PPP/4R1K1 w - - 0 1' --depth 3");
    // The mate ends the iterations after the first.
    EXPECT_EQ(out, "info depth 1 nodes 20 score 9999997 pv Re8+\nbestmove Re8+\n");
}

TEST(BenchToolTest, LinesHoldTheWholeRootLine) {
    const std::string out =
        runBench("--fen 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1' --depth 3");
    // rfind with position 0 tests for a prefix: it gives 0 only when the text begins with the
    // words.
    ASSERT_EQ(out.rfind("info depth 1 nodes 20 score ", 0), 0u) << out;
    const std::size_t third = out.find("info depth 3 nodes ");
    ASSERT_NE(third, std::string::npos) << out;
    // Searching from the depth 3 line skips the pv of the shallower depths.
    const std::size_t pv = out.find(" pv ", third);
    const std::size_t end = out.find('\n', pv);
    const std::string line = out.substr(pv + 4, end - pv - 4);
    // Two blanks separate three moves, one for each ply of depth 3.
    EXPECT_EQ(std::count(line.begin(), line.end(), ' '), 2) << line;
    EXPECT_EQ(out.substr(end + 1, 9), "bestmove ");
    // The same search gives the same figures every time.
    EXPECT_EQ(
        runBench("--fen 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1' --depth 3"),
        out);
}

TEST(BenchToolTest, NoLegalMoveAndBadArguments) {
    // Black is stalemated: the king is not in check, and g8, g7 and h7 are all covered.
    const std::string out = runBench("--fen '7k/5Q2/6K1/8/8/8/8/8 b - - 0 1' --depth 2");
    EXPECT_NE(out.find("bestmove (none)\n"), std::string::npos) << out;
    EXPECT_EQ(runBench("--fen '7k/5Q2/6K1/8/8/8/8/8 b - - 0 1' 2>/dev/null"), "");
    EXPECT_EQ(runBench("--depth 99 2>/dev/null"), "");
}

TEST(BenchToolTest, HelpIsUsageOnStandardOutput) {
    for (const char* arguments : {"--help", "-h", "--depth 3 --help"}) {
        SCOPED_TRACE(arguments);
        // Starting from -1 keeps a pipe that failed to open from passing as exit code 0.
        int exitCode = -1;
        const std::string out = runBench(std::string(arguments) + " 2>/dev/null", &exitCode);
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(out.rfind("usage: vantrell-bench [--depth D]\n", 0), 0u) << out;
        EXPECT_EQ(out.find("\nbench "), std::string::npos) << "it searched: " << out;
    }
}

TEST(BenchToolTest, ArgumentsThatCannotBeUsedEndWithExitCodeTwoAndNoSearch) {
    // Depths 0, -1 and 21 are out of range, 3x has trailing text, and the last entry is a valid
    // FEN that lacks a depth.
    const std::vector<const char*> bad = {
        "--depth x",  "--depth 3x",
        "--depth 0",  "--depth -1",
        "--depth 21", "--depth ''",
        "--depth",    "--fen",
        "--nodes 5",  "--fen '6k1/5ppp/8/8/8/8/5PPP/4R1K1 w - - 0 1'",
    };
    for (const char* arguments : bad) {
        SCOPED_TRACE(arguments);
        // The order of redirections below matters: standard error is first pointed at the pipe,
        // and only then is standard output thrown away.
        int exitCode = -1;
        // The usage goes to standard error, with what was wrong.
        const std::string err = runBench(std::string(arguments) + " 2>&1 >/dev/null", &exitCode);
        EXPECT_EQ(exitCode, 2);
        EXPECT_EQ(err.rfind("vantrell-bench: ", 0), 0u) << err;
        EXPECT_NE(err.find("usage: vantrell-bench"), std::string::npos) << err;
    }
}

}  // namespace
