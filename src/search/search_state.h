// The state of the search and of the think driver: the ordering tables, the
// principal-variation table, the search's own flags and root results, and what
// the think driver keeps from one decision to the next. All of it has a fixed
// size; the search allocates nothing.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "board/types.h"
#include "search/movelist.h"

namespace vantrell {

// Root window of every iteration, and the score of a side mated at ply 0.
constexpr std::int32_t searchWindow = 99999999;
constexpr std::int32_t mateScore = 9999999;

// A notation text of at most N characters, kept in place (no allocation).
template <std::size_t N>
struct ShortText {
    std::uint8_t length = 0;
    std::array<char, N> chars{};

    // Stores the first N characters of text.
    void assign(std::string_view text) {
        length = static_cast<std::uint8_t>(std::min(text.size(), N));
        std::copy_n(text.begin(), length, chars.begin());
    }
    std::string_view view() const { return std::string_view(chars.data(), length); }
    bool empty() const { return length == 0; }
};

using NotationText = ShortText<7>;

// [line position 0..20][node ply 0..20]: the node ply varies fastest, so one line
// position of every node sits together and the whole table copies as one block.
using PvMoveTable = std::array<std::array<Move, maxPly + 1>, maxPly + 1>;

struct PvTable {
    PvMoveTable pvMove{};
    std::array<std::array<NotationText, maxPly + 1>, maxPly + 1> pvText{};
    // The last line position of each node's row.
    std::array<std::int16_t, maxPly + 1> pvLength{};
};

struct OrderingTables {
    // The move that last caused a beta cut-off at each ply.
    std::array<Move, maxPly + 1> killerMove{};
    // Cut-offs below the root per [fromFile][fromRow][toFile][toRow]; the counters
    // stop at their top instead of wrapping round.
    std::array<std::array<std::array<std::array<std::uint16_t, 9>, 9>, 9>, 9> historyCount{};
    // The line of the last completed iteration (a copy of pvMove), moved on by two
    // plies after each decision; the ordering reads its row of ply 1.
    PvMoveTable savedLine{};
};

struct SearchState {
    bool searchAborted = false;
    bool stopThinking = false;
    bool abortedOnFirstRootMove = false;
    bool pondering = false;
    // While pondering, the watch saw the game end ('{').
    bool gameEndedWhilePondering = false;
    bool givesCheck = false;
    std::uint32_t nodeCount = 0;
    // Whole seconds since the think started, recomputed at every node.
    std::int32_t elapsedSeconds = 0;
    // Seconds already spent on this decision before the think started.
    std::int32_t timeCredit = 0;
    // The time for this move: the /st: setting, or the server allotment.
    std::int32_t thinkLimitSeconds = 0;
    // Time of day of the think start, in hundredths since midnight.
    std::int32_t thinkStartHundredths = 0;

    // Root results, written at ply 1 only.
    std::int16_t rootMoveCount = 0;
    Move rootBestMove{};
    std::int32_t rootScore = 0;
    std::array<Move, maxPly + 1> bestLine{};  // [1..20]
    std::array<ShortText<6>, maxPly + 1> bestLineNotation{};
    std::int16_t bestLineLength = 0;
    // Whether the last root node that ran found a legal move (a stalemated side
    // has pseudo-legal root moves that are all illegal).
    bool rootLegalMoveFound = false;
};

// What the think driver keeps within and between decisions.
struct ThinkState {
    std::int16_t resumeDepth = 0;
    std::int32_t elapsedAtIterationStart = 0;
    std::int32_t iterationSeconds = 0;
    std::int64_t nodesPerSecond = 0;
    bool ponderTimeUp = false;
    Move plannedMove{};
    std::string plannedMoveNotation;
    std::string whisperStatsLine;
    std::string whisperScoreLine;
    int thinkRow = 1;

    // The decision was taken straight from the pondering search.
    bool fromPondering = false;
    // The line behind the move about to be played comes from an aborted search,
    // so bestLine holds it rather than row 1 of the pv table.
    bool lineAborted = false;

    // The opponent's reply the last decision's line expects.
    Move predictedReplyMove{};
    std::string predictedReplyNotation;  // notation text, at most 10 characters
    CoordText predictedReplyCoords{};
};

}  // namespace vantrell
