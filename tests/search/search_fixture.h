// An engine on a test console, set up on a FEN with the side to move as the
// computer, ready for a search at ply 1.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "console/memory_console.h"
#include "search/engine.h"
#include "search/search.h"
#include "search/setup.h"

namespace vantrell::searchtest {

class SearchFixture : public ::testing::Test {
  protected:
    SearchFixture() : engine(std::make_unique<Engine>()), e(*engine) { e.console = &console; }

    // Loads the position and builds what a think builds before its first search.
    void load(const std::string& fen) {
        std::string error;
        ASSERT_TRUE(setUpFromFen(e, fen, &error)) << fen << ": " << error;
        prepare();
    }

    void prepare() {
        buildPieceList(e.pos);
        countPawnsOnFiles(e.pos);
        e.lists.promotionChoice.fill(0);
        e.make.ply = 1;
        e.game.nonStandardStart = 1;
        e.search.searchAborted = 0;
        e.search.stopThinking = 0;
        e.search.abortedOnFirstRootMove = 0;
        e.search.thinkLimitSeconds = 32767;
        e.search.timeCredit = 0;
        e.search.thinkStartHundredths =
            static_cast<std::int32_t>(console.timeOfDay().totalHundredths());
    }

    // One iteration at ply 1 with the full window.
    std::int32_t searchRoot(int depth) {
        e.make.ply = 1;
        e.iterationDepth = depth;
        e.search.nodeCount = 0;
        return search(e, -searchWindow, searchWindow, depth);
    }

    // The text of the root line as the pv table holds it.
    std::string rootLine() const {
        std::string line;
        for (int i = 1; i < e.pv.pvLength[1]; ++i) {
            if (!line.empty()) line += ' ';
            line += e.pv.pvText[i][1].view();
        }
        return line;
    }

    static Move mv(const char* text) {
        Move m;
        EXPECT_TRUE(parseCoordText(text, m)) << text;
        return m;
    }

    MemoryConsole console;
    std::unique_ptr<Engine> engine;
    Engine& e;
};

}  // namespace vantrell::searchtest
