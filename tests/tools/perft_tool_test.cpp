// Runs the built vantrell-perft the way a person or a script would.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the perft tool as a child process and checks its exit code and output. runPerft builds a
// shell command, sends both streams to temporary files, reads them back through linesOf and packs
// the lot in a ToolRun. The tests supply only the argument text, quoted as a shell needs it.
struct ToolRun {
    int exitCode = -1;
    std::vector<std::string> out;
    std::vector<std::string> err;
};

// A file that cannot be opened gives an empty list, just like an empty file. A line over 511
// characters comes back as several entries.
std::vector<std::string> linesOf(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    FILE* f = std::fopen(file.c_str(), "r");
    if (!f) return lines;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, f)) {
        std::string line = buffer;
        if (!line.empty() && line.back() == '\n') line.pop_back();
        lines.push_back(line);
    }
    std::fclose(f);
    return lines;
}

ToolRun runPerft(const std::string& args) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    // The process id keeps test processes running side by side off each other's files; calls
    // within one process reuse the names, so they must not overlap.
    const std::string tag = std::to_string(::getpid());
    const auto outFile = dir / ("vantrell-perft-out-" + tag);
    const auto errFile = dir / ("vantrell-perft-err-" + tag);
    const std::string command = std::string(VANTRELL_BINARY_DIR) + "/vantrell-perft " + args +
                                " >" + outFile.string() + " 2>" + errFile.string();
    const int status = std::system(command.c_str());
    ToolRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = linesOf(outFile);
    run.err = linesOf(errFile);
    std::filesystem::remove(outFile);
    std::filesystem::remove(errFile);
    return run;
}

TEST(PerftToolTest, PrintsSpeedThenTotal) {
    const ToolRun run = runPerft("3 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1'");
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.out.size(), 2u);
    EXPECT_NE(run.out[0].find("nodes/second: "), std::string::npos);
    EXPECT_EQ(run.out[1], "8902");
}

TEST(PerftToolTest, DivideListsRootMovesAndFenMayComeInFields) {
    const ToolRun run = runPerft("--divide 2 4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.out.size(), 9u + 2u);
    EXPECT_EQ(run.out[0], "e1d2: 5");
    // Queen and rook check along the eighth rank; the knight covers d7.
    EXPECT_EQ(run.out[5], "b7b8q: 3");
    EXPECT_EQ(run.out[6], "b7b8r: 3");
    EXPECT_EQ(run.out[7], "b7b8b: 5");
    EXPECT_EQ(run.out[8], "b7b8n: 4");
    // Five king moves with 5 replies each make 25, and the promotions add 3 + 3 + 5 + 4 = 15.
    EXPECT_EQ(run.out.back(), "40");
}

TEST(PerftToolTest, BadInputGivesOneLineAndExitCodeTwo) {
    // In order: a board of seven ranks, words instead of a position, a depth that is no number, a
    // depth of 21, and no position at all.
    for (const char* args :
         {"3 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1'", "3 'not a position'",
          "x 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -'",
          "21 '4k3/8/8/8/8/8/8/4K3 w - -'", "3"}) {
        const ToolRun run = runPerft(args);
        EXPECT_EQ(run.exitCode, 2) << args;
        EXPECT_EQ(run.err.size(), 1u) << args;
        EXPECT_TRUE(run.out.empty()) << args;
    }
}

}  // namespace
