#include "search/think_text.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "server/clocks.h"
#include "server/time_allotment.h"

namespace vantrell {
namespace {

TEST(ThinkTextTest, PawnsWithTwoDecimals) {
    EXPECT_EQ(pawnsText(25), "0.25");
    EXPECT_EQ(pawnsText(-150), "-1.50");
    EXPECT_EQ(pawnsText(-5), "-0.05");
    EXPECT_EQ(pawnsText(0), "0.00");
    EXPECT_EQ(pawnsText(9999997), "99999.97");
}

TEST(ThinkTextTest, ScoreRowsAndWhispers) {
    struct Case {
        std::int32_t score;
        const char* row;
        const char* whisper;
        bool mate;
    };
    const Case cases[] = {
        {0, "+0.00", "0.00", false},
        {25, "+0.25", "+0.25", false},
        {-150, "-1.50", "-1.50", false},
        {10000, "+100.00", "+100.00", false},
        {-10000, "-100.00", "-100.00", false},
        {9999997, "Mat01", "Mat01", true},
        {9999995, "Mat02", "Mat02", true},
        {9999981, "Mat09", "Mat09", true},
        {9999979, "Mat10", "Mat10", true},
        {-9999996, "-Mat01", "-Mat01", true},
        {-9999994, "-Mat02", "-Mat02", true},
        {-9999978, "-Mat10", "-Mat10", true},
        // Between 100 pawns and a found mate the count is 1000126 - |s|.
        {1000120, "Mat06", "Mat06", true},
        {-1000120, "-Mat06", "-Mat06", true},
        {10001, "Mat990125", "Mat990125", true},
        {1000130, "Mat0-4", "Mat0-4", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        const ScoreText text = scoreText(c.score);
        EXPECT_EQ(text.row, c.row);
        EXPECT_EQ(text.whisper, c.whisper);
        EXPECT_EQ(text.mate, c.mate);
    }
}

TEST(ThinkTextTest, MateMarks) {
    // The program mates: its last check becomes the mark.
    EXPECT_EQ(markMate("Re8+ ", 9999997), "Re8#");
    EXPECT_EQ(markMate("Qxf7+ Kh8 Qf8+ ", 9999995), "Qxf7+ Kh8 Qf8#");
    EXPECT_EQ(markMate("Qg5 Kh8 ", 1000120), "Qg5 Kh8 ");
    // The program is mated: the opponent's mating check loses "+ ".
    EXPECT_EQ(markMate("a3 Qg2+ ", -9999996), "a3 Qg2#");
    EXPECT_EQ(markMate("", -9999996), "#");
}

TEST(ThinkTextTest, ServerTimeAllotment) {
    struct Case {
        Color computer;
        std::int16_t white, black, increment;
        std::int32_t seconds;
    };
    const Case cases[] = {
        {White, 300, 300, 0, 7},          // 300 / 40
        {Black, 300, 300, 12, 13},        // (6 * 40 + 300) / 40
        {White, 300, 230, 0, 17},         // 7 + 70 / 7
        {White, 100, 300, 0, 1},          // 2 - 28 is negative: a sixtieth of 100
        {White, 94, 110, 0, 1},           // 2 - 2 is 0: a sixtieth of 94
        {Black, 200, 50, 4, 2},           // 3 - 21: half of 4 (50 s is under a minute)
        {Black, 300, 59, 0, 0},           // under a minute left, far behind
        {Black, 100, 93, 2, 2},           // (40 + 93) / 40 + (93 - 100) / 7 = 3 - 1
        {White, 32000, -32000, 0, 9942},  // wide sums, no 16-bit wrap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        const ServerClocks clocks{c.white, c.black, c.increment};
        EXPECT_EQ(serverThinkSeconds(clocks, c.computer), c.seconds);
    }
}

}  // namespace
}  // namespace vantrell
