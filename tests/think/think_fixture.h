// The game fixture as the think tests use it: the standard array known, no book,
// at most 30 seconds and depth 4 a move, the record written to game.1, and every
// iteration report kept as well as shown.
#pragma once

#include <cstdint>
#include <string>

#include "board/position.h"
#include "game/computer_move.h"
#include "server/time_allotment.h"
#include "support/chess_fixture.h"
#include "support/game_fixture.h"

namespace vantrell::thinktest {

using testing::mv;
using testing::RecordingObserver;

class ThinkFixture : public testing::GameFixture {
  protected:
    ThinkFixture() : recorded(recordIterations()) {
        setStandardStart(g.pos);
        g.settings.bookEnabled = false;
        g.settings.maxThinkSeconds = 30;
        g.settings.maxDepth = 4;
        g.record.gameNumber = 1;
    }

    // The position, with the side to move as the computer; not the standard start,
    // so the book stays shut.
    void load(const std::string& fen) {
        ASSERT_NO_FATAL_FAILURE(GameFixture::load(fen));
        g.progress.nonStandardStart = true;
    }

    // The computer's move in the time the game gives it: the settings' limit in
    // local play, the allotment from the server clocks in server mode.
    void computersTurn() {
        const std::int32_t seconds = g.settings.serverMode
                                         ? serverThinkSeconds(state->clocks, g.pos.computerColor)
                                         : g.settings.maxThinkSeconds;
        computerMove(g, seconds);
    }

    std::string recordFile() const {
        return fileText("game." + std::to_string(g.record.gameNumber));
    }

    RecordingObserver& recorded;
};

}  // namespace vantrell::thinktest
