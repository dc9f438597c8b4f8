// The built program as a person or a script meets it.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/temp_dir.h"
#include "../support/tmux_session.h"
#include "process_helpers.h"

namespace vantrell {
namespace {

using namespace testing_support;
using testing::TempDirectory;
using testing::TmuxSession;
using testing::writeFileBytes;

// The program runs in a scratch folder: a game it starts writes its record and
// gamenum.txt there, not in the build folder.
class ProgramEndToEndTest : public ::testing::Test {
  protected:
    TempDirectory scratch;
};

const std::string helpOutput =
    "\n"
    "Vantrell v3.2 Command Line Parameters\n"
    "-------------------------------------\n"
    "\n"
    "/st:x       Set maximum thinking time per move to x (in seconds)\n"
    "/sd:x       Set maximum search depth to x plies\n"
    "/test:y[:x] Load test suite \"y\" (without the .epd)\n"
    "            If \"x\" is added, Vantrell will load problem #x of suite \"y\"\n"
    "/color:x    Sets the computer to play color x where x is \"black\" or \"white\"\n"
    "/wild:x     Play wild variation x where x is 0, 1, 2, 3, 4, 5, or 8\n"
    "/book:x     X is either \"on\" or \"off\".  Turns opening book on or off\n"
    "/mouse      Use the mouse to move instead of the keyboard\n"
    "/server     Put Vantrell in chess server mode\n";

const std::string grid = "|----|----|----|----|----|----|----|----|";
const std::string emptyRow = "|    |    |    |    |    |    |    |    |";

std::string pieces(const std::string& letters) {
    std::string line = "|";
    for (char c : letters) line += std::string(" ") + c + "  |";
    return line;
}

// The 25 lines of the large board with the given rows' letters (rank 8 first);
// rows given as empty strings are empty.
std::vector<std::string> largeBoard(const std::vector<std::string>& rows) {
    std::vector<std::string> lines;
    for (const std::string& row : rows) {
        lines.push_back(grid);
        lines.push_back(emptyRow);
        lines.push_back(row.empty() ? emptyRow : pieces(row));
    }
    lines.push_back(grid);
    return lines;
}

// Whether the left of the screen shows the board (the right holds the move prompt).
bool showsBoard(const std::vector<std::string>& screen, const std::vector<std::string>& board) {
    if (screen.size() < board.size()) return false;
    for (std::size_t i = 0; i < board.size(); ++i) {
        if (screen[i].substr(0, board[i].size()) != board[i]) return false;
    }
    return true;
}

std::string withCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

TEST_F(ProgramEndToEndTest, HelpPrintsExactlyTheThirteenLines) {
    for (const char* ask : {"/?", "-?", "?", "\\?", "--help", "-h"}) {
        const RunResult r = runWithPipes({ask});
        EXPECT_EQ(r.exitCode, 0) << ask;
        EXPECT_EQ(r.out, helpOutput) << ask;
        EXPECT_EQ(r.err, "") << ask;
    }
    // In a terminal too: plain lines, no screen control, readable after the end.
    const RunResult tty = runInPty({"/?"}, 80, 25);
    EXPECT_EQ(tty.exitCode, 0);
    EXPECT_EQ(tty.out, withCrLf(helpOutput));
}

TEST_F(ProgramEndToEndTest, HelpAmongOtherParametersIsIgnored) {
    const RunResult r = runWithPipes({"/?", "/st:5"});
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.find("Command Line Parameters"), std::string::npos);
}

TEST_F(ProgramEndToEndTest, WithoutTerminalAndInputItEndsByItself) {
    const RunResult r = runWithPipes({});
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << "no screen control codes";
    EXPECT_EQ(r.err, "");
}

// /server with /test: is refused with one line before anything is read or dialled,
// whichever comes first and whether the suite and server.cfg are there or not.
TEST_F(ProgramEndToEndTest, ServerWithTestSuiteIsRefused) {
    for (const bool filesPresent : {false, true}) {
        for (const auto& args : std::vector<std::vector<std::string>>{
                 {"/server", "/test:wac"}, {"/test:wac", "/server"}, {"/server", "/test:wac:2"}}) {
            SCOPED_TRACE(args[0] + " " + args[1] + (filesPresent ? " with files" : ""));
            TempDirectory dir;
            if (filesPresent) {
                writeFileBytes("wac.epd",
                               "4k3/8/8/3q4/8/8/8/3RK3 w - - bm Rxd5;\n"
                               "3rk3/8/8/8/3Q4/8/8/4K3 b - - bm Kxd4;\n");
                std::string config;
                for (const char* value : {"1", "9600", "127.0.0.1:9"}) {
                    config += std::string("caption\r\n") + value + "\r\n";
                }
                writeFileBytes("server.cfg", config);
            }
            const RunResult r = runWithPipes(args, std::chrono::seconds(10));
            ASSERT_FALSE(r.timedOut);
            EXPECT_EQ(r.exitCode, 2);
            EXPECT_EQ(r.err,
                      "vantrell: /server and /test: cannot be used together; give one of them.\n");
            EXPECT_EQ(r.out, "");
            EXPECT_FALSE(std::filesystem::exists("gamenum.txt"));
        }
    }
}

// A window smaller than 80x25 is asked once to grow (never to shrink); when it stays
// small, one line says how to make it larger and nothing is drawn.
TEST_F(ProgramEndToEndTest, TooSmallTerminalIsAskedToGrowThenRefused) {
    struct Case {
        int columns;
        int lines;
        std::string request;
        std::string fix;
    };
    for (const Case& c : {Case{80, 24, "\x1b[8;25;80t", "resize -s 25 80"},
                          Case{79, 25, "\x1b[8;25;80t", "resize -s 25 80"},
                          Case{100, 20, "\x1b[8;25;100t", "resize -s 25 100"}}) {
        const std::string refusal =
            "vantrell: the terminal must be at least 80 columns by 25 "
            "lines; this one is " +
            std::to_string(c.columns) + " by " + std::to_string(c.lines) +
            ". Make the window larger (for example with: " + c.fix + ") and start again.";
        const RunResult r = runInPty({}, c.columns, c.lines);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, c.request + refusal + "\r\n");
    }
    // tmux, like many a terminal, does not take the request: the line, wrapped, is all
    // it shows.
    TmuxSession session({}, 80, 24);
    ASSERT_TRUE(session.started());
    EXPECT_EQ(session.waitForExit(), 1);
    std::string shown = session.text(1, 1, 80) + session.text(1, 2, 80) + session.text(1, 3, 80);
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    EXPECT_EQ(shown,
              "vantrell: the terminal must be at least 80 columns by 25 lines; this one is 80 by "
              "24. Make the window larger (for example with: resize -s 25 80) and start again.")
        << session.dump();
}

// A terminal type that terminfo does not know, or one that cannot place the cursor
// (which would put the whole board on one line), is refused with one line.
TEST_F(ProgramEndToEndTest, TerminalsTheBoardCannotBeDrawnOnAreRefused) {
    struct Case {
        const char* type;
        std::string refusal;
    };
    for (const Case& c : {Case{"dumb",
                               "vantrell: cannot drive a terminal of type 'dumb', which "
                               "cannot place the cursor; set TERM to the terminal's type "
                               "(for example xterm).\r\n"},
                          Case{"no-such-terminal",
                               "vantrell: cannot drive a terminal of type 'no-such-terminal'; "
                               "set TERM to the terminal's type (for example xterm).\r\n"}}) {
        const RunResult r = runInPty({}, 80, 25, std::chrono::seconds(20), c.type);
        EXPECT_FALSE(r.timedOut) << c.type;
        EXPECT_EQ(r.exitCode, 1) << c.type;
        EXPECT_EQ(r.out, c.refusal) << c.type;
    }
}

// In a folder that cannot take the game records every mode is refused at once, with
// one line that names the folder: before the board is drawn, a suite is read or the
// modem dials, and without leaving a file behind.
TEST_F(ProgramEndToEndTest, AFolderThatCannotTakeTheRecordsIsRefusedAtStart) {
    std::filesystem::create_directory("gamenum.txt");
    writeFileBytes("mini.epd", "4k3/8/8/3q4/8/8/8/3RK3 w - - bm Rxd5;\n");
    std::string config;
    for (const char* value : {"1", "9600", "127.0.0.1:9"}) {
        config += std::string("caption\r\n") + value + "\r\n";
    }
    writeFileBytes("server.cfg", config);
    const std::string refusal = "vantrell: cannot write the game records in " +
                                std::filesystem::current_path().string() +
                                " (gamenum.txt is a folder); start the program in a folder where "
                                "it can write.\n";
    for (const auto& args :
         std::vector<std::vector<std::string>>{{}, {"/test:mini"}, {"/server"}}) {
        SCOPED_TRACE(args.empty() ? "a local game" : args[0]);
        const RunResult r = runWithPipes(args, std::chrono::seconds(10));
        ASSERT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, refusal);
        EXPECT_EQ(r.out, "");
    }
    const RunResult tty = runInPty({}, 80, 25);
    EXPECT_EQ(tty.exitCode, 1);
    EXPECT_EQ(tty.out, withCrLf(refusal));  // nothing drawn
    EXPECT_FALSE(std::filesystem::exists("game.1"));
}

TEST_F(ProgramEndToEndTest, BoardInTerminalAndQEndsCleanly) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {{}, {"rnbqkbnr", "pppppppp", "", "", "", "", "PPPPPPPP", "RNBQKBNR"}},
        {{"/wild:0"}, {"rnbkqbnr", "pppppppp", "", "", "", "", "PPPPPPPP", "RNBQKBNR"}},
        {{"/wild:5"}, {"RNBQKBNR", "PPPPPPPP", "", "", "", "", "pppppppp", "rnbqkbnr"}},
        {{"/wild:8"}, {"rnbqkbnr", "", "", "pppppppp", "PPPPPPPP", "", "", "RNBQKBNR"}},
    };
    for (const Case& c : cases) {
        const std::string what = c.args.empty() ? "normal chess" : c.args[0];
        // The person plays White, so the first thing the game does is wait for a move.
        std::vector<std::string> args = c.args;
        args.push_back("/color:b");
        TmuxSession session(args, 80, 25);
        ASSERT_TRUE(session.started());
        const std::vector<std::string> board = largeBoard(c.rows);
        EXPECT_TRUE(session.waitForScreen([&](const auto& s) { return showsBoard(s, board); }))
            << what;
        if (c.args.empty()) {
            // Red grid, White pieces bright white, Black pieces dark grey.
            const std::string colored = session.screenWithColors();
            EXPECT_NE(colored.find("\x1b[31m|----|"), std::string::npos);
            EXPECT_NE(colored.find("\x1b[97mR"), std::string::npos);
            EXPECT_NE(colored.find("\x1b[90mr"), std::string::npos);
        }
        session.sendKeys("q");
        EXPECT_EQ(session.waitForExit(), 0) << what;
        EXPECT_EQ(session.modesAfter(), session.modesBefore()) << what;
        EXPECT_EQ(session.paneValue("#{alternate_on}"), "0") << what;
        EXPECT_EQ(session.paneValue("#{cursor_flag}"), "1") << what;
    }
}

TEST_F(ProgramEndToEndTest, SignalsRestoreTheTerminal) {
    struct Case {
        int sig;
        const char* name;
    };
    for (const Case c :
         {Case{SIGTERM, "SIGTERM"}, Case{SIGHUP, "SIGHUP"}, Case{SIGINT, "SIGINT"}}) {
        TmuxSession session({}, 80, 25);
        ASSERT_TRUE(session.started());
        ASSERT_TRUE(session.waitForScreen([](const auto& s) { return !s.empty() && s[0] == grid; }))
            << c.name;
        if (c.sig == SIGINT) {
            session.sendKeys("C-c");  // as a person would
        } else {
            session.signalProgram(c.sig);
        }
        EXPECT_EQ(session.waitForExit(), 128 + c.sig) << c.name;
        EXPECT_EQ(session.modesAfter(), session.modesBefore()) << c.name;
        EXPECT_EQ(session.paneValue("#{alternate_on}"), "0") << c.name;
        EXPECT_EQ(session.paneValue("#{cursor_flag}"), "1") << c.name;
    }
}

// The computer's White move waits in memory for Black's. A signal while the
// person thinks writes it, and gamenum.txt with it as the record's file is
// opened then, so that the next run takes a new number; the program still ends
// by the signal, the terminal given back.
TEST_F(ProgramEndToEndTest, ASignalWritesTheMoveThatWaitsForBlack) {
    for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
        TempDirectory folder;
        TmuxSession session({"/color:white", "/sd:2", "/book:off"}, 80, 25, folder.path());
        ASSERT_TRUE(session.started());
        ASSERT_TRUE(session.waitForScreen([](const auto& screen) {
            for (const std::string& row : screen) {
                if (row.find("Computer: ") != std::string::npos) return true;
            }
            return false;
        })) << sig;
        session.signalProgram(sig);
        EXPECT_EQ(session.waitForExit(), 128 + sig) << sig;
        EXPECT_EQ(session.modesAfter(), session.modesBefore()) << sig;
        const std::string record = testing::readFileBytes(folder.path() / "game.1");
        EXPECT_EQ(record.rfind("1. ", 0), 0u) << sig << ": " << record;
        EXPECT_NE(record.find(" {score : "), std::string::npos) << sig << ": " << record;
        EXPECT_TRUE(record.ends_with("}\r\n")) << sig << ": " << record;
        EXPECT_EQ(std::count(record.begin(), record.end(), '\n'), 1) << sig << ": " << record;
        EXPECT_EQ(testing::readFileBytes(folder.path() / "gamenum.txt"), "1") << sig;
    }
}

}  // namespace
}  // namespace vantrell
