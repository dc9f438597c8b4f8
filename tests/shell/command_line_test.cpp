/*
 * Pins how the words typed after the program's name become a CommandLine: its settings hold the
 * option values, and beside them stand the help request, the counter reset, the server
 * configuration request and the conflict text. The parsing tables start every row afresh from the
 * defaults, so rows do not depend on one another, but the order of parameters inside a row matters
 * because a later one can replace an earlier one. The help text is checked by its lines and
 * layout. The last test needs real files, since where a suite is found depends on what two folders
 * hold.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace vantrell {
namespace {

using Params = std::vector<std::string>;

// The other tables lean on these values: a row that expects 30 seconds, NoColor or wild 99 says
// that its parameter changed nothing. A new default here means going through those rows as well.
TEST(CommandLineTest, DefaultsWithoutParameters) {
    const CommandLine cl = parseCommandLine({});
    EXPECT_FALSE(cl.helpRequested);
    EXPECT_EQ(cl.settings.maxThinkSeconds, 30);
    EXPECT_EQ(cl.settings.maxDepth, 20);
    EXPECT_EQ(cl.settings.colorChoice, NoColor);
    EXPECT_EQ(cl.settings.wildVariant, 99);
    EXPECT_TRUE(cl.settings.bookEnabled);
    EXPECT_TRUE(cl.settings.useKeyboard);
    EXPECT_FALSE(cl.settings.serverMode);
    EXPECT_FALSE(cl.settings.testMode);
    EXPECT_FALSE(cl.settings.testSuiteActive);
    EXPECT_FALSE(cl.testCountersReset);
    EXPECT_FALSE(cl.serverConfigRequested);
}

// The question mark forms count only when nothing else is given, while --help is also honoured
// after another parameter: {"/st:5", "--help"} asks for help, {"/st:5", "?"} does not. One prefix
// character at most may stand before the question mark, so "//?" is no request.
TEST(CommandLineTest, HelpOnlyAsTheOneParameter) {
    const std::vector<std::pair<Params, bool>> cases = {
        {{"/?"}, true},
        {{"-?"}, true},
        {{"?"}, true},
        {{"\\?"}, true},
        {{"--help"}, true},
        {{"-h"}, true},
        {{"/st:5", "--help"}, true},
        {{"/?", "/st:5"}, false},
        {{"/st:5", "?"}, false},
        {{"/??"}, false},
        {{"//?"}, false},
        {{"/h"}, false},
        {{"help"}, false},
    };
    for (const auto& [params, help] : cases) {
        const CommandLine cl = parseCommandLine(params);
        // The first parameter labels a failure, so a row must hold at least one.
        EXPECT_EQ(cl.helpRequested, help) << params[0];
    }
    // "/?" among other parameters is ignored and the rest still applies.
    EXPECT_EQ(parseCommandLine({"/?", "/st:5"}).settings.maxThinkSeconds, 5);
}

// The predicate gets the whole Settings, so a row can look at one field or, like the junk row, at
// several together. As a lambda has no readable form in a failure message, `what` has to tell the
// rows apart.
struct OptionCase {
    Params params;
    std::function<bool(const Settings&)> expected;
    const char* what;
};

// Two kinds of bad input end differently. A parameter that is not recognised leaves the default,
// so "/st10" keeps 30, but a recognised one with a bad number stores 0, so "/st:12x" gives 0 and
// neither 12 nor 30. Numbers too large for 16 bits stop at the limit instead of wrapping: 99999
// becomes 32767. The wild option reads one character, which makes "/wild:17" variation 1, and a
// refused digit keeps the earlier choice, as 3 then 6 leaves 3. Rows for "on" first switch the
// book off, because it is on by default.
TEST(CommandLineTest, OptionTable) {
    const std::vector<OptionCase> cases = {
        // Numbers, prefixes and the colon.
        {{"/st:10"}, [](const Settings& s) { return s.maxThinkSeconds == 10; }, "/st:10"},
        {{"-ST:10"}, [](const Settings& s) { return s.maxThinkSeconds == 10; }, "-ST:10"},
        {{"\\st:10"}, [](const Settings& s) { return s.maxThinkSeconds == 10; }, "\\st:10"},
        {{"/sT:10"}, [](const Settings& s) { return s.maxThinkSeconds == 10; }, "mixed case"},
        {{"/st10"}, [](const Settings& s) { return s.maxThinkSeconds == 30; }, "no colon"},
        {{"st:10"}, [](const Settings& s) { return s.maxThinkSeconds == 30; }, "no prefix"},
        {{"+st:10"}, [](const Settings& s) { return s.maxThinkSeconds == 30; }, "other prefix"},
        {{"/st"}, [](const Settings& s) { return s.maxThinkSeconds == 30; }, "cut short"},
        {{"/st:abc"}, [](const Settings& s) { return s.maxThinkSeconds == 0; }, "not a number"},
        {{"/st:"}, [](const Settings& s) { return s.maxThinkSeconds == 0; }, "empty number"},
        {{"/st:12x"}, [](const Settings& s) { return s.maxThinkSeconds == 0; }, "trailing letter"},
        {{"/st:5 "}, [](const Settings& s) { return s.maxThinkSeconds == 0; }, "trailing blank"},
        {{"/st:  7"}, [](const Settings& s) { return s.maxThinkSeconds == 7; }, "leading blanks"},
        {{"/st:+7"}, [](const Settings& s) { return s.maxThinkSeconds == 7; }, "plus sign"},
        {{"/st:-"}, [](const Settings& s) { return s.maxThinkSeconds == 0; }, "sign alone"},
        {{"/st:99999"},
         [](const Settings& s) { return s.maxThinkSeconds == 32767; },
         "held at 16 bits"},
        {{"/st:-99999"},
         [](const Settings& s) { return s.maxThinkSeconds == -32768; },
         "held at 16 bits"},
        {{"/st:5", "/st:9"}, [](const Settings& s) { return s.maxThinkSeconds == 9; }, "last wins"},
        {{"/sd:35"}, [](const Settings& s) { return s.maxDepth == 20; }, "depth capped"},
        {{"/sd:20"}, [](const Settings& s) { return s.maxDepth == 20; }, "depth 20"},
        {{"/sd:7"}, [](const Settings& s) { return s.maxDepth == 7; }, "depth 7"},
        {{"/sd:-3"}, [](const Settings& s) { return s.maxDepth == -3; }, "no lower bound"},
        {{"/sd:x"}, [](const Settings& s) { return s.maxDepth == 0; }, "depth not a number"},
        // Book.
        {{"/book:OFF"}, [](const Settings& s) { return !s.bookEnabled; }, "OFF"},
        {{"/book:off"}, [](const Settings& s) { return !s.bookEnabled; }, "off"},
        {{"/book:oFF"}, [](const Settings& s) { return !s.bookEnabled; }, "oFF"},
        {{"/book:ofF"}, [](const Settings& s) { return s.bookEnabled; }, "ofF"},
        {{"/book:no"}, [](const Settings& s) { return s.bookEnabled; }, "no"},
        {{"/book:offf"}, [](const Settings& s) { return s.bookEnabled; }, "too long"},
        {{"/book:of"}, [](const Settings& s) { return s.bookEnabled; }, "too short"},
        {{"/book:off", "/book:On"}, [](const Settings& s) { return s.bookEnabled; }, "On"},
        {{"/book:off", "/book:oN"}, [](const Settings& s) { return s.bookEnabled; }, "oN"},
        {{"/book:off", "/book:ONE"}, [](const Settings& s) { return !s.bookEnabled; }, "ONE"},
        // Mouse and server check only their letters.
        {{"/mouse"}, [](const Settings& s) { return !s.useKeyboard; }, "mouse"},
        {{"-MOUSEPAD"}, [](const Settings& s) { return !s.useKeyboard; }, "mousepad"},
        {{"/mous"}, [](const Settings& s) { return s.useKeyboard; }, "mous"},
        {{"/server"}, [](const Settings& s) { return s.serverMode; }, "server"},
        {{"/Servers"}, [](const Settings& s) { return s.serverMode; }, "servers"},
        {{"/serve"}, [](const Settings& s) { return !s.serverMode; }, "serve"},
        // Colour: the first character after the colon.
        {{"/color:w"}, [](const Settings& s) { return s.colorChoice == White; }, "w"},
        {{"/color:White"}, [](const Settings& s) { return s.colorChoice == White; }, "White"},
        {{"/color:black"}, [](const Settings& s) { return s.colorChoice == Black; }, "black"},
        {{"/COLOR:B"}, [](const Settings& s) { return s.colorChoice == Black; }, "B"},
        {{"/color:x"}, [](const Settings& s) { return s.colorChoice == NoColor; }, "x"},
        {{"/color:"}, [](const Settings& s) { return s.colorChoice == NoColor; }, "empty colour"},
        {{"/colour:w"}, [](const Settings& s) { return s.colorChoice == NoColor; }, "colour"},
        // Wild: '0'..'5' or '8'.
        {{"/wild:8"}, [](const Settings& s) { return s.wildVariant == 8; }, "wild 8"},
        {{"/wild:0"}, [](const Settings& s) { return s.wildVariant == 0; }, "wild 0"},
        {{"/wild:5"}, [](const Settings& s) { return s.wildVariant == 5; }, "wild 5"},
        {{"/wild:17"}, [](const Settings& s) { return s.wildVariant == 1; }, "wild 17"},
        {{"/wild:7"}, [](const Settings& s) { return s.wildVariant == 99; }, "wild 7"},
        {{"/wild:9"}, [](const Settings& s) { return s.wildVariant == 99; }, "wild 9"},
        {{"/wild:"}, [](const Settings& s) { return s.wildVariant == 99; }, "wild empty"},
        {{"/wild:3", "/wild:6"}, [](const Settings& s) { return s.wildVariant == 3; }, "kept"},
        // Anything else is ignored.
        {{"/xyz", "hello", "", "-", "/"},
         [](const Settings& s) {
             // Each of these fields must still hold its default after all five words. The empty
             // word and the lone prefixes are there because they are shorter than any option name.
             return s.maxThinkSeconds == 30 && s.maxDepth == 20 && s.bookEnabled && s.useKeyboard &&
                    s.wildVariant == 99;
         },
         "junk"},
    };
    // Parsing anew for each row keeps a setting changed by one row from reaching the next. The
    // temporary result lives until the whole expression ends, so the reference handed to the
    // predicate stays valid during the call.
    for (const OptionCase& c : cases) {
        EXPECT_TRUE(c.expected(parseCommandLine(c.params).settings)) << c.what;
    }
}

// The name runs up to the next colon and what follows is the problem number. In "/test:wac:5:7"
// that rest is "5:7", which is no number, so the problem is 0. The option matches in any letter
// case, yet the name keeps its own: "-TEST:Wac:5" gives "Wac".
TEST(CommandLineTest, TestSuiteOption) {
    struct Case {
        Params params;
        std::string name;
        // Zero stands both for no number given and for one that cannot be read. The last row shows
        // that a second /test: also clears the number: the 5 given with wac does not carry over to
        // bt.
        int problem;
    };
    const std::vector<Case> cases = {
        {{"/test:wac"}, "wac", 0},
        {{"/test:wac:5"}, "wac", 5},
        {{"-TEST:Wac:5"}, "Wac", 5},
        {{"/test:wac:"}, "wac", 0},
        {{"/test:wac:x"}, "wac", 0},
        {{"/test:wac:5:7"}, "wac", 0},
        {{"/test:"}, "", 0},
        {{"/test::3"}, "", 3},
        {{"/test:wac:5", "/test:bt"}, "bt", 0},  // the second one wins
    };
    for (const Case& c : cases) {
        const CommandLine cl = parseCommandLine(c.params);
        // These three hold for every row, even those with an empty name: the colon alone is enough
        // to enter test mode.
        EXPECT_TRUE(cl.settings.testMode) << c.params[0];
        EXPECT_TRUE(cl.settings.testSuiteActive) << c.params[0];
        EXPECT_TRUE(cl.testCountersReset) << c.params[0];
        EXPECT_EQ(cl.settings.testSuiteName, c.name) << c.params[0];
        EXPECT_EQ(cl.settings.testProblemNumber, c.problem) << c.params[0];
    }
    // Unlike /server, which accepts "/Servers", this option needs its colon directly after the
    // word.
    EXPECT_FALSE(parseCommandLine({"/tests"}).settings.testMode);
    EXPECT_FALSE(parseCommandLine({"/test"}).settings.testMode);
}

TEST(CommandLineTest, ServerAsksForItsConfiguration) {
    EXPECT_TRUE(parseCommandLine({"/server"}).serverConfigRequested);
    EXPECT_FALSE(parseCommandLine({"/st:5"}).serverConfigRequested);
}

// Neither order, letter case nor an added problem number may hide the conflict. The end-to-end
// test expects the same sentence on stderr behind the program's name, so a change of wording has
// to be made in both places.
TEST(CommandLineTest, ServerAndTestSuiteCannotRunTogether) {
    const std::vector<std::vector<std::string>> together = {
        {"/server", "/test:wac"}, {"/test:wac", "/server"}, {"-SERVER", "/test:wac:7"}};
    for (const auto& params : together) {
        EXPECT_EQ(parseCommandLine(params).conflict,
                  "/server and /test: cannot be used together; give one of them.")
            << params[0];
    }
    // An empty text means no conflict, and each option alone must leave it so.
    EXPECT_EQ(parseCommandLine({"/server"}).conflict, "");
    EXPECT_EQ(parseCommandLine({"/test:wac"}).conflict, "");
}

TEST(CommandLineTest, HelpTextIsThirteenLines) {
    const std::string text = helpText();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 13);
    // The 41 characters are one line break, the title's 37, another line break and the first two
    // dashes of the rule below it.
    EXPECT_EQ(text.substr(0, 41), "\nVantrell v3.2 Command Line Parameters\n--");
    // The rule is as long as the title, so a longer version number in the title calls for more
    // dashes here and a new length above.
    EXPECT_EQ(std::string(helpLines()[2]), std::string(37, '-'));
    EXPECT_EQ(helpLines()[3], "");
    EXPECT_EQ(helpLines()[10],
              "/book:x     X is either \"on\" or \"off\".  Turns opening book on or off");
    EXPECT_EQ(helpLines()[12], "/server     Put Vantrell in chess server mode");
}

// The person started play.sh in `start`; the program runs in the games folder.
TEST(CommandLineTest, ASuiteIsFoundWhereThePersonStartedTheProgram) {
    // The bare file names written below have to land in this folder, so it must be the working
    // directory while the test runs.
    testing::TempDirectory games;
    const std::filesystem::path start = games.path() / "start";
    // No wac.epd is put here: a name with a slash is joined to the start folder without asking
    // whether the file exists.
    std::filesystem::create_directories(start / "data/epd");
    testing::writeFileBytes("here.epd", "");
    testing::writeFileBytes("both.epd", "");
    testing::writeFileBytes((start / "both.epd").string(), "");
    // The capital letter tests the search, which must find this file for "mine". The path returned
    // still spells the name as it was asked for, without the extension.
    testing::writeFileBytes((start / "Mine.epd").string(), "");
    const std::string s = start.string();
    struct Case {
        // `folder` is where the person started the program; when it is empty, a relative path
        // stays as given.
        const char* name;
        std::string folder;
        std::string path;
    };
    const std::vector<Case> cases = {
        {"data/epd/wac", s, s + "/data/epd/wac"},  // a path: from the start folder
        {"../x/wac", s, s + "/../x/wac"},
        {"here", s, "here"},        // a bare name: the games folder first,
        {"both", s, "both"},        // even when the start folder has one too,
        {"mine", s, s + "/mine"},   // then the start folder, any letter case
        {"nowhere", s, "nowhere"},  // and as it was given when neither has it
        {"/abs/wac", s, "/abs/wac"},
        {"data/epd/wac", "", "data/epd/wac"},  // not started by play.sh
    };
    // The paths are compared as text, so "/../x/wac" has to come back with its dots unresolved.
    for (const Case& c : cases) EXPECT_EQ(resolveSuitePath(c.name, c.folder), c.path) << c.name;
}

}  // namespace
}  // namespace vantrell
