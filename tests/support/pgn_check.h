// Game records turned into PGN by vantrell-pgn and read back by a PGN reader
// that is not ours (Debian's pgn-extract, which scripts/setup.sh installs): each
// game must come back with every move legal, in the same SAN as we wrote it.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/command_run.h"
#include "support/temp_dir.h"

namespace vantrell::testing {

// The moves of each game of a PGN text, in order: the movetext without comments,
// move numbers and results.
inline std::vector<std::vector<std::string>> pgnMoves(const std::string& pgn) {
    std::vector<std::vector<std::string>> games;
    std::istringstream lines(pgn);
    bool inComment = false;
    bool inTags = false;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!inComment && !line.empty() && line[0] == '[') {
            if (!inTags) games.emplace_back();
            inTags = true;
            continue;
        }
        inTags = false;
        std::string word;
        for (std::size_t i = 0; i <= line.size(); ++i) {
            const char c = i < line.size() ? line[i] : ' ';
            if (inComment) {
                inComment = c != '}';
                continue;
            }
            if (c == '{') {
                inComment = true;
            } else if (c != ' ') {
                word += c;
                continue;
            }
            const bool number = !word.empty() &&
                                std::isdigit(static_cast<unsigned char>(word[0])) &&
                                word.back() == '.';
            const bool result = word == "1-0" || word == "0-1" || word == "1/2-1/2" || word == "*";
            if (!word.empty() && !number && !result && !games.empty()) games.back().push_back(word);
            word.clear();
        }
    }
    return games;
}

inline std::string pgnExtractProgram() {
    return std::filesystem::exists("/usr/games/pgn-extract") ? "/usr/games/pgn-extract"
                                                             : "pgn-extract";
}

// Runs vantrell-pgn with the arguments in the current folder and checks its
// output with pgn-extract: games games, each read back whole. Returns the PGN.
inline std::string expectPgnReadsBack(const std::string& arguments, std::size_t games) {
    const CommandRun ours = runCommand(builtProgram("vantrell-pgn") + " " + arguments);
    EXPECT_EQ(ours.exitCode, 0) << ours.err;
    EXPECT_EQ(ours.err, "");
    const std::vector<std::vector<std::string>> written = pgnMoves(ours.out);
    EXPECT_EQ(written.size(), games) << ours.out;

    writeFileBytes("read-back.pgn", ours.out);
    // -s: no progress lines; -C: no comments; a wide line so each game is one line.
    const CommandRun theirs =
        runCommand(shellQuoted(pgnExtractProgram()) + " -s -C -w 5000 read-back.pgn");
    EXPECT_EQ(theirs.exitCode, 0) << "pgn-extract is missing? scripts/setup.sh installs it\n"
                                  << theirs.err;
    EXPECT_EQ(theirs.err, "") << "pgn-extract refused a move:\n" << ours.out;
    const std::vector<std::vector<std::string>> read = pgnMoves(theirs.out);
    EXPECT_EQ(read, written) << "pgn-extract read other moves than we wrote:\n" << ours.out;
    return ours.out;
}

}  // namespace vantrell::testing
