// Reading the command line into the settings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/settings.h"

namespace vantrell {

struct CommandLine {
    Settings settings;
    bool helpRequested = false;          // print the help text and end
    bool testCountersReset = false;      // a /test: option was given
    bool serverConfigRequested = false;  // a /server option was given: read server.cfg
    // Why the options cannot run together (one line, without the program's name);
    // empty when they can. The program then ends with exit code 2.
    std::string conflict;
};

// The settings that the parameters (without the program name) select, starting
// from the defaults. Parameters that match no option are ignored.
CommandLine parseCommandLine(const std::vector<std::string>& parameters);

// Where the suite named by /test: is read from when the program was started for
// a person in startFolder (scripts/play.sh runs it in the games folder): a name
// with a folder in it is taken from startFolder; a bare name is looked for in
// the current folder first (any letter case), then in startFolder. An absolute
// name, or an empty startFolder, leaves the name as it is.
std::string resolveSuitePath(const std::string& suiteName, const std::string& startFolder);

// The help text, one entry a line.
const std::vector<std::string_view>& helpLines();

// The help text as printed: every line ended by a line feed.
std::string helpText();

}  // namespace vantrell
