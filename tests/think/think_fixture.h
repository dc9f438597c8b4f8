// A whole engine on a test console, in a scratch directory of its own so that the
// game record files it writes can be read back.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../search/fake_link.h"
#include "../support/temp_dir.h"
#include "board/fen.h"
#include "console/memory_console.h"
#include "search/engine.h"
#include "search/setup.h"
#include "search/think_view.h"

namespace vantrell::thinktest {

using searchtest::FakeLink;

// Keeps every iteration report, and still shows the rows on the screen.
class RecordingObserver final : public ThinkObserver {
  public:
    explicit RecordingObserver(ScreenThinkView& screenView) : screen(screenView) {}
    void thinkStarted() override {
        ++starts;
        screen.thinkStarted();
    }
    void iterationDone(const IterationReport& report) override {
        reports.push_back(report);
        screen.iterationDone(report);
    }
    std::vector<IterationReport> reports;
    int starts = 0;

  private:
    ScreenThinkView& screen;
};

class ThinkFixture : public ::testing::Test {
  protected:
    ThinkFixture()
        : engine(std::make_unique<Engine>()), e(*engine), link(console), observer(screenView) {
        e.console = &console;
        screenView.attach(&console);
        e.think.observer = &observer;
        setPieceValues(e.pos);
        setStandardStart(e.pos);
        e.settings.bookEnabled = 0;
        e.settings.maxThinkSeconds = 30;
        e.settings.maxDepth = 4;
        e.record.gameNumber = 1;
    }

    // The position, with the side to move as the computer.
    void load(const std::string& fen) {
        std::string error;
        ASSERT_TRUE(setUpFromFen(e, fen, &error)) << fen << ": " << error;
        e.game.nonStandardStart = 1;
    }

    void serverMode() {
        e.settings.serverMode = 1;
        e.link = &link;
    }

    // The text the screen shows from column 44 of a line, without trailing spaces.
    std::string thinkRow(int line) const {
        std::string text = console.screen.text(44, line, 37);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }

    std::string recordFile() const {
        return testing::readFileBytes("game." + std::to_string(e.record.gameNumber));
    }

    static Move mv(const char* text) {
        Move m;
        EXPECT_TRUE(parseCoordText(text, m)) << text;
        return m;
    }

    testing::TempDirectory scratch;  // the test's working folder, for the record files
    MemoryConsole console;
    std::unique_ptr<Engine> engine;
    Engine& e;
    FakeLink link;
    ScreenThinkView screenView;
    RecordingObserver observer;
};

}  // namespace vantrell::thinktest
