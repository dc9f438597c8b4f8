#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/key_decoder.h"

namespace vantrell {
namespace {

// All keys the decoder has ready, as one text.
std::string keysOf(KeyDecoder& d) {
    std::string out;
    while (d.hasKey()) out.push_back(d.nextKey());
    return out;
}

TEST(KeyDecoderMouseTest, ReportsAreTakenWholeAndNoByteBecomesAKey) {
    KeyDecoder d;
    d.feed("e\x1b[<0;23;21M2\x1b[<0;23;21m");
    EXPECT_EQ(keysOf(d), "e2");
    ASSERT_TRUE(d.hasMouseReport());
    const MouseReport down = d.nextMouseReport();
    EXPECT_TRUE(down.press);
    EXPECT_EQ(down.button, 1);
    EXPECT_EQ(down.column, 23);
    EXPECT_EQ(down.line, 21);
    const MouseReport up = d.nextMouseReport();
    EXPECT_TRUE(up.release);
    EXPECT_FALSE(d.hasMouseReport());
}

TEST(KeyDecoderMouseTest, AReportSplitAcrossReadsIsStillOneReport) {
    KeyDecoder d;
    d.feed("\x1b[<2;4");
    EXPECT_TRUE(d.incomplete());
    EXPECT_FALSE(d.hasKey());
    d.feed("1;25M");
    EXPECT_FALSE(d.hasKey());
    ASSERT_TRUE(d.hasMouseReport());
    const MouseReport r = d.nextMouseReport();
    EXPECT_EQ(r.button, 2);
    EXPECT_EQ(r.column, 41);
    EXPECT_EQ(r.line, 25);
}

TEST(KeyDecoderMouseTest, MalformedReportsAndOtherKeysAreUnharmed) {
    KeyDecoder d;
    d.feed("\x1b[<0;5M");  // two numbers only: dropped, not typed
    d.feed("\x1b[A");      // the up arrow still comes as 0 and its scan code
    d.feed("q");
    EXPECT_FALSE(d.hasMouseReport());
    EXPECT_EQ(keysOf(d), std::string("\0Hq", 3));
}

}  // namespace
}  // namespace vantrell
