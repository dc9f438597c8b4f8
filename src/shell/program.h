// The program as a whole: the settings read from the command line, the chess
// state, the console and the mouse, and the loop over games.
#pragma once

#include <memory>

#include "console/console.h"
#include "console/mouse.h"
#include "search/engine.h"
#include "shell/command_line.h"

namespace vantrell {

class Program {
  public:
    Program(std::unique_ptr<Console> console, std::unique_ptr<Mouse> mouse);

    // Takes the settings of the command line; a /test: option starts the test
    // counters afresh and /server reads server.cfg.
    void applyCommandLine(const CommandLine& commandLine);

    // Plays game after game until a game ends with Q or q (test and server mode
    // end by themselves), then writes the test report when problems were run and
    // tidies up. Returns the exit code, 0.
    int run();

    Engine& engine() { return engine_; }
    // The key that ended the last game.
    char endKey() const { return endKey_; }

  private:
    std::unique_ptr<Console> console_;
    std::unique_ptr<Mouse> mouse_;
    Engine engine_;
    char endKey_ = '\0';
};

}  // namespace vantrell
