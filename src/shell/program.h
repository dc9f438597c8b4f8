// The program as a whole: the settings read from the command line, the state it
// keeps (the one owner of the game and the engine's tables), the console and
// the mouse, and the loop over games.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/mouse.h"
#include "shell/command_line.h"
#include "shell/program_state.h"

namespace vantrell {

class Program {
  public:
    Program(std::unique_ptr<Console> console, std::unique_ptr<Mouse> mouse);

    // Takes the settings of the command line; a /test: option starts the test
    // counters afresh. server.cfg, read as /server is met, comes in beside it.
    void applyCommandLine(const CommandLine& commandLine, const ServerConfig& serverConfig = {});

    // Plays game after game until a game ends with Q or q (test and server mode
    // end by themselves), then writes the test report when problems were run and
    // tidies up. Returns the exit code: 0, or 3 when the line to the chess server
    // was lost.
    int run();

    // The machine chess-server mode reaches its modem through; without one, the
    // emulated PC with the lines VANTRELL_COM1..3 name is made when server mode starts.
    void setMachine(std::unique_ptr<PortIo> machine);

    ProgramState& state() { return state_; }
    Game& game() { return state_.game; }
    // The key that ended the last game.
    char endKey() const { return endKey_; }

    // Where a run without a terminal writes its notices and the progress line of
    // each test problem (stderr unless a test says otherwise).
    void setMessageStream(std::FILE* stream) { messages_ = stream; }
    // Notices kept back while the full-screen view was up; the program prints them
    // once the terminal is given back.
    const std::vector<std::string>& laterMessages() const { return laterMessages_; }

  private:
    std::unique_ptr<Console> console_;
    std::unique_ptr<Mouse> mouse_;
    ProgramState state_;
    char endKey_ = '\0';
    std::FILE* messages_ = stderr;
    std::vector<std::string> laterMessages_;

    // Passes on the notices of the suite reader: at once without a terminal, at
    // the end with one.
    void passOnNotices();
    // One line on stderr per test problem when there is no terminal to watch.
    void reportProblem();
    // A line for stderr: at once without a terminal, once it is given back with one.
    void tellLater(const std::string& message);
};

}  // namespace vantrell
