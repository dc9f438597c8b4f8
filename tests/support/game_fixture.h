// A whole game on the in-memory console, in a scratch folder of its own so that
// the record files one test writes stay apart: the program's state with the
// engine's clock and think view wired to the test console, and a fake server
// line for server mode.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "board/fen.h"
#include "console/screen_layout.h"
#include "server/link_server_side.h"
#include "shell/program_state.h"
#include "support/chess_fixture.h"
#include "support/fake_link.h"
#include "support/memory_console.h"
#include "support/temp_dir.h"

namespace vantrell::testing {

// Keeps every iteration report, and still shows the rows on the screen.
class RecordingObserver final : public ThinkObserver {
  public:
    explicit RecordingObserver(ScreenThinkView& screenView) : screen_(screenView) {}
    void thinkStarted() override {
        ++starts;
        screen_.thinkStarted();
    }
    void iterationDone(const IterationReport& report) override {
        reports.push_back(report);
        screen_.iterationDone(report);
    }
    std::vector<IterationReport> reports;
    int starts = 0;

  private:
    ScreenThinkView& screen_;
};

class GameFixture : public ::testing::Test {
  protected:
    GameFixture() : state(std::make_unique<ProgramState>()), g(state->game), link(con) {
        state->attach(&con, nullptr);
        setPieceValues(g.pos);
    }

    // Sets up the position's four fields; the person plays `person`, the computer
    // the other side.
    void setUp(const std::string& fen, Color person) {
        std::string error;
        ASSERT_TRUE(readFen(fen, g.pos, &error)) << error;
        g.pos.opponentColor = person;
        g.pos.computerColor = otherColor(person);
    }

    // Sets up the position as the tools do, the side to move as the computer, with
    // fresh engine tables.
    void load(const std::string& fen) {
        std::string error;
        ASSERT_TRUE(readFen(fen, g.pos, g.engine, &error)) << fen << ": " << error;
        g.progress.moveNumber = 1;
    }

    // Starts over as a new fixture would, for a table of cases that each need a
    // clean start: a new console and game state, and an empty scratch folder. The
    // server side and the recording observer are dropped; the fake line stays.
    void restart() {
        con = MemoryConsole{};
        *state = ProgramState();
        state->attach(&con, nullptr);
        setPieceValues(g.pos);
        server.reset();
        observer.reset();
        for (const auto& entry : std::filesystem::directory_iterator(scratch.path())) {
            std::filesystem::remove_all(entry.path());
        }
    }

    // Plays through the fake server line from now on.
    void serverMode() {
        g.settings.serverMode = true;
        server = std::make_unique<LinkServerSide>(link, &con);
        g.server = server.get();
        g.engine.ponderWatch = server.get();
    }

    // Reports go to a recording observer too (the screen still shows them).
    RecordingObserver& recordIterations() {
        observer = std::make_unique<RecordingObserver>(state->thinkView);
        g.engine.observer = observer.get();
        return *observer;
    }

    // The whole content of a file in the test's folder ("" when missing).
    static std::string fileText(const std::string& name) { return readFileBytes(name); }

    // The character at a square's letter position on the large board.
    char squareLetter(int file, int row) const {
        return con.screen.cell(squareLetterColumn(file), squareLetterLine(row)).ch;
    }

    // The text the screen shows from column 44 of a line, without trailing spaces.
    std::string thinkRow(int line) const {
        std::string text = con.screen.text(thinkColumn, line, thinkWidth);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }

    TempDirectory scratch;  // the test's working folder, for the record files
    MemoryConsole con;
    std::unique_ptr<ProgramState> state;
    Game& g;
    FakeLink link;
    std::unique_ptr<LinkServerSide> server;
    std::unique_ptr<RecordingObserver> observer;
};

}  // namespace vantrell::testing
