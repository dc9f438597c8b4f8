// UCI's go read without a think: what its words ask for, and the think planned
// from them.
#include "engine/go_limits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/words.h"

namespace vantrell::testing {
namespace {

GoLimits read(const std::string& line, Color side = White) {
    ChessPosition pos = standardStart();
    pos.sideToMove = side;
    return readGoLimits(splitWords(line), pos);
}

TEST(GoLimitsTest, WordsAndTheirNumbers) {
    const GoLimits clocks = read("go wtime 60000 btime 50000 winc 1000 binc 2000 movestogo 12");
    EXPECT_TRUE(clocks.ownClockGiven);
    EXPECT_EQ(clocks.clocks.mine, 60000);
    EXPECT_EQ(clocks.clocks.theirs, 50000);
    EXPECT_EQ(clocks.clocks.increment, 1000);
    EXPECT_EQ(clocks.clocks.movesToGo, 12);
    EXPECT_TRUE(clocks.notes.empty());

    // Black's clock is its own when Black is to move.
    const GoLimits black = read("go wtime 60000 btime 50000 winc 1000 binc 2000", Black);
    EXPECT_EQ(black.clocks.mine, 50000);
    EXPECT_EQ(black.clocks.increment, 2000);

    const GoLimits limits = read("go depth 7 nodes 123456 mate 3 movetime 900 perft 4");
    EXPECT_EQ(limits.depth, 7);
    EXPECT_EQ(limits.nodes, 123456u);
    EXPECT_EQ(limits.mate, 3);
    EXPECT_EQ(limits.moveTime, 900);
    EXPECT_EQ(limits.perft, 4);

    EXPECT_TRUE(read("go infinite").infinite);
    EXPECT_TRUE(read("go ponder wtime 1 btime 1").ponder);
    EXPECT_EQ(read("go depth 99").depth, maxPly);
    // A clock past its flag counts as none left.
    const GoLimits flagged = read("go wtime -300 btime 1000");
    EXPECT_TRUE(flagged.ownClockGiven);
    EXPECT_EQ(flagged.clocks.mine, 0);
}

TEST(GoLimitsTest, UnusableWordsAreNotedAndLeftOut) {
    struct Case {
        std::string go;
        std::vector<std::string> notes;
    };
    const std::vector<Case> cases = {
        {"go movetime -5", {"go: movetime -5 is too small, left out"}},
        {"go movetime abc", {"go: movetime needs a number", "go: unknown word abc"}},
        {"go depth", {"go: depth needs a number"}},
        {"go nodes 0", {"go: nodes 0 is too small, left out"}},
        {"go mate -1", {"go: mate -1 is too small, left out"}},
        {"go sideways", {"go: unknown word sideways"}},
        {"go searchmoves e2e4 d2d4", {"go: searchmoves is not done, every move is searched"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.go);
        const GoLimits go = read(c.go);
        EXPECT_EQ(go.notes, c.notes);
        EXPECT_EQ(go.moveTime, -1);
        EXPECT_EQ(go.depth, 0);
        EXPECT_EQ(go.nodes, 0u);
        EXPECT_EQ(go.mate, 0);
    }
}

TEST(GoLimitsTest, ThePlannedThink) {
    // The clocks' share, the move overhead kept back.
    const GoPlan clocks = planGo(read("go wtime 60000 btime 60000"), 30);
    EXPECT_EQ(clocks.limits.milliseconds, 1500);
    EXPECT_FALSE(clocks.waitForStop);
    EXPECT_EQ(planGo(read("go movetime 1000"), 30).limits.milliseconds, 970);
    EXPECT_EQ(planGo(read("go movetime 1000"), 80).limits.milliseconds, 920);
    // A mate in 3 is five plies deep; a smaller depth stands.
    EXPECT_EQ(planGo(read("go mate 3"), 30).limits.depth, 5);
    EXPECT_EQ(planGo(read("go mate 3 depth 2"), 30).limits.depth, 2);
    EXPECT_EQ(planGo(read("go nodes 5000"), 30).limits.nodes, 5000u);
    EXPECT_EQ(planGo(read("go nodes 5000"), 30).limits.milliseconds, -1);
    // Only infinite and ponder wait for the GUI; ponder keeps its time for ponderhit.
    const GoPlan infinite = planGo(read("go infinite"), 30);
    EXPECT_TRUE(infinite.waitForStop);
    EXPECT_EQ(infinite.limits.milliseconds, -1);
    const GoPlan ponder = planGo(read("go ponder wtime 60000 btime 60000"), 30);
    EXPECT_TRUE(ponder.waitForStop);
    EXPECT_EQ(ponder.limits.milliseconds, -1);
    EXPECT_EQ(ponder.ponderBudget, 1500);
    // Nothing usable: a quick answer, said so.
    for (const std::string go : {"go", "go movetime -5", "go btime 5000"}) {
        SCOPED_TRACE(go);
        const GoPlan plan = planGo(read(go), 30);
        EXPECT_EQ(plan.limits.milliseconds, quickAnswerMilliseconds);
        EXPECT_FALSE(plan.waitForStop);
        ASSERT_FALSE(plan.notes.empty());
        EXPECT_EQ(plan.notes.back(), "go: no usable limit, a quick answer");
    }
}

}  // namespace
}  // namespace vantrell::testing
