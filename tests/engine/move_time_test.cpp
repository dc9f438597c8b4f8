#include "engine/move_time.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantrell::testing {
namespace {

TEST(MoveTimeTest, ClockBudgets) {
    struct Case {
        GameClocks clocks;
        std::int64_t budget;
    };
    const std::vector<Case> cases = {
        {{60000, 60000, 0, 0}, 1500},                     // a fortieth
        {{60000, 60000, 2000, 0}, 2500},                  // and half the increment
        {{60000, 32000, 0, 0}, 1500 + 4000},              // and a seventh of the lead
        {{60000, 200000, 0, 0}, 1000},                    // far behind: a sixtieth
        {{50000, 60000, 0, 0}, 833},                      // 1250 - 1428: a sixtieth
        {{50000, 60000, 400, 0}, 833 + 200},              // and half the increment
        {{94000, 110000, 0, 0}, 1566},                    // 2350 - 2285: a sixtieth
        {{60000, 60000, 0, 10}, 6000},                    // ten moves to the time control
        {{60000, 60000, 0, 100}, 1500},                   // more than forty count as forty
        {{60000, 60000, 0, 1}, (60000 - 30 - 3000) / 3},  // never more than a third
        {{3000, 3000, 60000, 0}, (3000 - 30 - 150) / 3},  // however large the increment
        {{30, 30, 1000, 0}, 0},                           // within the reserve
        {{-10, 50, 0, 0}, 0},                             // past the flag
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.clocks.mine << " " << c.clocks.theirs << " "
                                          << c.clocks.increment << " " << c.clocks.movesToGo);
        EXPECT_EQ(clockBudget(c.clocks), c.budget);
    }
    // A longer move overhead is kept back too.
    EXPECT_EQ(clockBudget({3000, 3000, 60000, 0}, 300), (3000 - 300 - 150) / 3);
}

TEST(MoveTimeTest, FixedBudgetsKeepASmallMargin) {
    EXPECT_EQ(fixedBudget(5000), 4970);
    EXPECT_EQ(fixedBudget(5000, 200), 4800);  // a longer move overhead
    EXPECT_EQ(fixedBudget(5000, 0), 5000);
    EXPECT_EQ(fixedBudget(200), 180);
    EXPECT_EQ(fixedBudget(1), 1);
    EXPECT_EQ(fixedBudget(0), 0);
    EXPECT_EQ(fixedBudget(-3), 0);
}

}  // namespace
}  // namespace vantrell::testing
