// UCI's go command: what its words ask for (GoLimits, read without thinking),
// and the think that answers it (GoPlan).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/chess_rules.h"
#include "engine/engine_game.h"
#include "engine/move_time.h"

namespace vantrell {

struct GoLimits {
    // The clocks with the side to move's as "mine".
    GameClocks clocks;
    bool ownClockGiven = false;
    bool otherClockGiven = false;
    std::int64_t moveTime = -1;  // below 0: none
    int depth = 0;               // 0: none
    std::uint64_t nodes = 0;     // 0: none
    int mate = 0;                // mate in so many moves; 0: none
    int perft = 0;               // perft to this depth instead of a think; 0: none
    bool infinite = false;
    bool ponder = false;
    // What was wrong with the words, one line each for an "info string".
    std::vector<std::string> notes;
};

// Reads go's words (words[0] is "go") for the side to move in pos. A number that
// does not fit its word (movetime -5, movetime abc, depth without a number) is
// left out with a note; a clock below 0 counts as 0.
GoLimits readGoLimits(const std::vector<std::string>& words, const ChessPosition& pos);

// How long a go that sets no usable limit thinks, in milliseconds.
constexpr std::int64_t quickAnswerMilliseconds = 100;

struct GoPlan {
    ThinkLimits limits;
    // The answer waits for stop (go infinite) or ponderhit (go ponder).
    bool waitForStop = false;
    // The time a pondering think gets from ponderhit on; below 0: none.
    std::int64_t ponderBudget = -1;
    // What to say about the plan: a note for an "info string".
    std::vector<std::string> notes;
};

// The think a go asks for, keeping overheadMilliseconds of every clock for the
// line to the GUI. A go without any usable limit gets a quick answer.
GoPlan planGo(const GoLimits& go, std::int64_t overheadMilliseconds);

}  // namespace vantrell
