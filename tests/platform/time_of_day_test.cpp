// The time of day that keeps the local hours, minutes and seconds between
// readings, held against the plain reading that works them out every time.
#include <gtest/gtest.h>

#include "platform/terminal/system_services.h"

namespace vantrell {
namespace {

// Whether b is no earlier than a, a reading across midnight counting as later.
bool notEarlier(const TimeOfDay& a, const TimeOfDay& b) {
    constexpr long halfDay = 12L * 60 * 60 * 100;
    const long diff = b.totalHundredths() - a.totalHundredths();
    return diff >= 0 || diff < -halfDay;
}

// Every plain reading falls between the kept readings taken just before and just
// after it, also while the clock's second changes; the readings go on (about a
// second at most, as the clock runs) until the kept reading has crossed into a
// new second.
TEST(LocalTimeOfDayTest, AgreesWithThePlainReadingAcrossSeconds) {
    LocalTimeOfDay kept;
    TimeOfDay before = kept.now();
    int secondsCrossed = 0;
    long readings = 0;
    while (secondsCrossed < 1 && readings < 50'000'000) {
        const TimeOfDay plain = localTimeOfDay();
        const TimeOfDay after = kept.now();
        ASSERT_TRUE(notEarlier(before, plain) && notEarlier(plain, after))
            << before.totalHundredths() << " " << plain.totalHundredths() << " "
            << after.totalHundredths();
        if (after.seconds != before.seconds) ++secondsCrossed;
        before = after;
        ++readings;
    }
    EXPECT_EQ(secondsCrossed, 1);
}

}  // namespace
}  // namespace vantrell
