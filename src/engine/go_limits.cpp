/*
 * Turns a go command into a think in two steps. The first reads the words, with the side to move
 * deciding whose clock is whose; the second weighs the limits found against each other and settles
 * time, depth and nodes. The steps share only the GoLimits record, whose starting values (-1 for
 * the move time, 0 for the counts) mean "not asked for". Nothing is printed here: complaints
 * travel back as notes, which the caller must pass on.
 */
#include "engine/go_limits.h"

#include <algorithm>
#include <limits>

#include "engine/words.h"

namespace vantrell {

namespace {

// The words that take a number after them.
bool takesNumber(const std::string& word) {
    for (const char* w : {"wtime", "btime", "winc", "binc", "movestogo", "movetime", "depth",
                          "nodes", "mate", "perft"}) {
        if (word == w) return true;
    }
    return false;
}

// The least a word's number may be: a clock and an increment may be anything
// (below 0 they count as 0), a count of moves 0, the limits 1.
std::int64_t leastFor(const std::string& word) {
    if (word == "wtime" || word == "btime" || word == "winc" || word == "binc") {
        return std::numeric_limits<std::int64_t>::min();
    }
    if (word == "movestogo" || word == "movetime") return 0;
    return 1;
}

// Clamps while still in 64 bits, so the narrowing to int cannot overflow as long as most fits an
// int.
int boundedInt(std::int64_t n, std::int64_t most) {
    return static_cast<int>(std::clamp<std::int64_t>(n, 0, most));
}

}  // namespace

GoLimits readGoLimits(const std::vector<std::string>& words, const ChessPosition& pos) {
    GoLimits go;
    const bool white = pos.sideToMove == White;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "infinite") {
            go.infinite = true;
            continue;
        }
        if (word == "ponder") {
            go.ponder = true;
            continue;
        }
        if (word == "searchmoves") {
            // Not done: the engine searches every move. Its moves are passed over.
            go.notes.push_back("go: searchmoves is not done, every move is searched");
            while (i + 1 < words.size() && readUciMove(pos, words[i + 1])) ++i;
            continue;
        }
        if (!takesNumber(word)) {
            go.notes.push_back("go: unknown word " + word);
            continue;
        }
        // A missing or unreadable number leaves i on the keyword, so the next word is read as a
        // keyword itself: "go depth infinite" gives a note about depth and still sets infinite.
        const std::optional<std::int64_t> number =
            i + 1 < words.size() ? readInteger(words[i + 1]) : std::nullopt;
        if (!number) {
            go.notes.push_back("go: " + word + " needs a number");
            continue;
        }
        // Steps over the number before its range is checked; otherwise a rejected one would be
        // noted a second time as an unknown word.
        ++i;
        if (*number < leastFor(word)) {
            go.notes.push_back("go: " + word + " " + words[i] + " is too small, left out");
            continue;
        }
        // After this n lies between 0 and longestMilliseconds, which also makes the unsigned cast
        // for nodes sound. "wtime -200" becomes 0 but still counts as a clock given.
        const std::int64_t n = std::max<std::int64_t>(boundedMilliseconds(*number), 0);
        if (word == (white ? "wtime" : "btime")) {
            go.clocks.mine = n;
            go.ownClockGiven = true;
        } else if (word == (white ? "btime" : "wtime")) {
            go.clocks.theirs = n;
            go.otherClockGiven = true;
        } else if (word == (white ? "winc" : "binc")) {
            // The opponent's increment matches no branch and is dropped without a note.
            go.clocks.increment = n;
        } else if (word == "movestogo") {
            go.clocks.movesToGo = boundedInt(n, 1000);
        } else if (word == "movetime") {
            go.moveTime = n;
        } else if (word == "depth") {
            go.depth = boundedInt(n, maxPly);
        } else if (word == "nodes") {
            go.nodes = static_cast<std::uint64_t>(n);
        } else if (word == "mate") {
            go.mate = boundedInt(n, maxPly);
        } else if (word == "perft") {
            go.perft = boundedInt(n, maxPly);
        }
    }
    return go;
}

GoPlan planGo(const GoLimits& go, std::int64_t overheadMilliseconds) {
    GoPlan plan;
    std::int64_t budget = -1;
    // movetime outranks the clocks. A movetime of 0 gives a budget of 0, which is still a limit;
    // only -1 means none.
    if (go.moveTime >= 0) {
        budget = fixedBudget(go.moveTime, overheadMilliseconds);
    } else if (go.ownClockGiven) {
        budget = clockBudget(go.clocks, overheadMilliseconds);
    } else if (go.otherClockGiven) {
        plan.notes.push_back("go: no clock for the side to move");
    }
    int depth = go.depth;
    // A mate in n is found n moves (2n - 1 plies) deep.
    if (go.mate > 0) {
        // "mate 3" asks for 5 plies; with "depth 4" beside it the smaller, 4, holds.
        const int mateDepth = std::min(2 * go.mate - 1, static_cast<int>(maxPly));
        depth = depth > 0 ? std::min(depth, mateDepth) : mateDepth;
    }
    const bool limited = budget >= 0 || depth > 0 || go.nodes > 0;
    if (!limited && !go.infinite && !go.ponder) {
        plan.notes.push_back("go: no usable limit, a quick answer");
        budget = quickAnswerMilliseconds;
    }
    plan.limits.depth = depth;
    plan.limits.nodes = go.nodes;
    plan.limits.fixedTime = go.moveTime >= 0;
    plan.limits.analysis = go.infinite;
    plan.waitForStop = go.infinite || go.ponder;
    // A waiting think starts without a deadline. For go ponder the budget is kept aside in
    // ponderBudget until ponderhit; go infinite gets none, even beside a movetime.
    plan.limits.milliseconds = plan.waitForStop ? -1 : budget;
    plan.ponderBudget = go.infinite ? -1 : budget;
    return plan;
}

}  // namespace vantrell
