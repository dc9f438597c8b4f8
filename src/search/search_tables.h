// The search core's own tables: everything one think reads and writes besides
// the position it works on. One SearchTables is created by the game (or by a
// tool or a test); nothing in it is allocated while thinking but the evaluation's
// store, once, at the first search.
#pragma once

#include "search/attacks.h"
#include "search/draw_rules.h"
#include "search/eval_cache.h"
#include "search/makemove.h"
#include "search/movelist.h"
#include "search/search_state.h"
#include "search/think_hooks.h"

namespace vantrell {

// What the caller fixes before a think.
struct SearchLimits {
    std::int16_t maxDepth = maxPly;
    // A test-suite problem keeps the seconds of a first iteration that ran out of
    // time in its figures; a game starts the next iteration's clock afresh.
    bool keepFirstIterationTime = false;
};

// The game's recent moves as the evaluation's repetition test reads them.
struct RepetitionInput {
    std::int16_t moveNumber = 1;
    std::array<std::array<CoordText, 3>, 6> recentMoves{};  // [row 1..5][color]
};

struct SearchTables {
    MoveLists lists;
    AttackMaps attacks;
    MakeState make;
    // Depth of the iteration the think driver is running (the generator reads it).
    int iterationDepth = 0;
    OrderingTables order;
    PvTable pv;
    SearchState search;
    ThinkState think;
    SearchLimits limits;
    RepetitionInput history;
    // The leaves' scores, kept from one think to the next.
    EvalCache evalCache;
    // Chess's own draws (repetition, fifty moves) along the searched line: set only
    // by the engine for GUIs; the program's own modes search without them.
    DrawRules* drawRules = nullptr;

    // The outside world: time of day, the iteration reports and, while pondering,
    // the opponent's next move arriving. Any of them may be null.
    Clock* clock = nullptr;
    ThinkObserver* observer = nullptr;
    PonderWatch* ponderWatch = nullptr;
};

}  // namespace vantrell
