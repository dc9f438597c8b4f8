// The think driver: iterative deepening over the alpha-beta search, each iteration
// reported to the observer, until the time, the depth limit or a decisive score
// ends the series. The decision stays in the tables (rootBestMove, the pv table,
// the predicted reply) for the game to play.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "search/search_tables.h"

namespace vantrell {

// What the game asks of one think.
struct ThinkRequest {
    std::int32_t thinkLimitSeconds = 0;
    // Thinking on the opponent's time, on the position after the predicted reply.
    bool ponder = false;
    // The opponent played the predicted reply: go on from the last search's depth.
    bool resume = false;
    // The last think pondered on that reply; its best move is the prepared answer.
    bool afterPondering = false;
    // The opponent played the predicted reply: a pondering that used up the whole
    // thinking time is answered at once with its best move.
    bool mayAnswerAtOnce = false;
};

enum class ThinkOutcome {
    Decided,   // rootBestMove and pvText[1][1] hold the move to play
    NoMove,    // the side to move has no legal move
    Pondered,  // a pondering think ended (the reply arrived, or time, or depth)
};

// Thinks for pos.sideToMove on pos (made and unmade in place) and returns what came
// of it.
ThinkOutcome think(Position& pos, SearchTables& t, const ThinkRequest& request);

// Runs the iterations of one fresh decision on the position, without the book and
// without playing the move (tools and tests). The root results, the pv table and
// the observer's reports hold the outcome.
void searchPosition(Position& pos, SearchTables& t, std::int32_t thinkLimitSeconds);

// The number of valid moves in the line behind the decision.
int decidedLineLength(const SearchTables& t);

}  // namespace vantrell
