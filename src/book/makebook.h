// The book builder behind vantrell-makebook: reads opening lines from PGN files
// or plain move lines, checks every move, and writes openindx.dat and openlib.dat.
#pragma once

#include <filesystem>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantrell {

struct MakeBookOptions {
    std::vector<std::string> inputs;
    std::filesystem::path outputFolder = ".";
    int maxPlies = 140;        // the 70 full moves a game's history holds
    int minPlies = 2;          // shorter lines are left out
    bool leavesOnly = false;   // leave out the lines that another line continues
    bool skipIllegal = false;  // leave out a line with a bad move instead of stopping
};

enum class MakeBookArgs { Run, Help, Error };

// Reads the command-line arguments (without the program name) into options; on
// Error, error says what is wrong.
MakeBookArgs parseMakeBookArgs(std::span<const std::string_view> args, MakeBookOptions& options,
                               std::string* error);

// The help text.
std::string makeBookUsage();

// Builds the book; reports to out what it wrote and to err what went wrong.
// Returns the exit status: 0 when both files were written, 1 otherwise.
int runMakeBook(const MakeBookOptions& options, std::ostream& out, std::ostream& err);

}  // namespace vantrell
