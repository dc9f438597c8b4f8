// Running a command line as a script would (through sh), with what it writes
// on stdout and stderr kept apart, for tests of the tools and of outside programs.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "support/temp_dir.h"

namespace vantrell::testing {

struct CommandRun {
    int exitCode = -1;  // -1 when it did not exit normally
    std::string out;
    std::string err;
};

// text quoted for sh, whatever it holds.
inline std::string shellQuoted(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// A built program or tool of this build ("vantrell-pgn"), quoted for sh.
inline std::string builtProgram(std::string_view name) {
    return shellQuoted(std::string(VANTRELL_BINARY_DIR) + "/" + std::string(name));
}

// Runs the command line in the current directory and waits for it.
inline CommandRun runCommand(const std::string& commandLine) {
    static int serial = 0;
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() /
        ("vantrell-run-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    const std::filesystem::path outFile = base.string() + ".out";
    const std::filesystem::path errFile = base.string() + ".err";
    const std::string command = "( " + commandLine + " ) >" + shellQuoted(outFile.string()) +
                                " 2>" + shellQuoted(errFile.string()) + " </dev/null";
    const int status = std::system(command.c_str());
    CommandRun run;
    if (status != -1 && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.out = readFileBytes(outFile);
    run.err = readFileBytes(errFile);
    std::error_code ignored;
    std::filesystem::remove(outFile, ignored);
    std::filesystem::remove(errFile, ignored);
    return run;
}

}  // namespace vantrell::testing
