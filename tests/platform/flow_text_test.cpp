#include "platform/terminal/flow_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vantrell {
namespace {

// Colours written as readable marks: <14> for text colour 14, <bg2> for background
// 2, <0> for back to plain.
FlowColors markedColors() {
    FlowColors colors;
    for (int n = 0; n < 16; ++n) colors.text[n] = "<" + std::to_string(n) + ">";
    for (int n = 0; n < 8; ++n) colors.background[n] = "<bg" + std::to_string(n) + ">";
    colors.plain = "<0>";
    return colors;
}

void add(FlowText& flow, std::string_view text, int textColor, int background = 0) {
    for (char c : text) flow.add(c, textColor, background);
}

TEST(FlowTextTest, LinesComeBackInTheirColours) {
    FlowText flow;
    add(flow, "Stale line", 14);
    flow.endLine();
    flow.clear();  // a cleared screen forgets what was on it

    // The report: yellow lines, one of them empty.
    add(flow, "Test Information", 14);
    flow.endLine();
    flow.endLine();
    add(flow, "Number Correct : 1", 14);
    flow.endLine();
    // Normal colours stay the terminal's own; a change within a line is sent once.
    add(flow, "plain ", 7);
    add(flow, "bright", 15);
    add(flow, "!", 15);
    add(flow, " plain", 7);
    flow.endLine();
    // A background other than black is sent, with the text colour it goes with.
    add(flow, "on green", 7, 2);
    flow.endLine();
    add(flow, "placed, not flowing", 4);
    flow.dropLineInProgress();
    add(flow, "last, unfinished", 4);

    EXPECT_EQ(flow.render(markedColors()),
              "<14>Test Information<0>\n"
              "\n"
              "<14>Number Correct : 1<0>\n"
              "plain <15>bright!<0> plain\n"
              "<7><bg2>on green<0>\n"
              "<4>last, unfinished<0>\n");
    // A terminal without colours gets the text alone.
    EXPECT_EQ(flow.render(FlowColors{}),
              "Test Information\n\nNumber Correct : 1\nplain bright! plain\non green\n"
              "last, unfinished\n");
}

// Days of a chess server's text: the kept amount stays within its limits, the
// latest lines are the ones kept, and a long line (a report's missed problems)
// is kept whole.
TEST(FlowTextTest, AFloodKeepsABoundedAmountAndTheLatestLines) {
    FlowText flow;
    const std::string whisper = "Bob(1700)[7] whispers: 12 +0.31 Nf3 Nc6 Bb5 a6 Ba4 Nf6 o-o";
    for (int i = 0; i < 50000; ++i) {
        add(flow, whisper + " #" + std::to_string(i), 7);
        flow.endLine();
        for (int blank = 0; blank < 16; ++blank) flow.endLine();
        ASSERT_LE(flow.keptLines(), FlowText::maxLines);
        ASSERT_LE(flow.keptCharacters(), FlowText::maxCharacters);
    }
    const std::string text = flow.render(markedColors());
    EXPECT_NE(text.find("#49999\n"), std::string::npos);
    EXPECT_EQ(text.find("#49000\n"), std::string::npos);

    // A report's long line within the limit is kept whole; a line without an end
    // that runs past the limit is cut into lines and only its latest part kept.
    flow.clear();
    const std::string missed(FlowText::maxCharacters - 1, '7');
    add(flow, missed, 7);
    flow.endLine();
    EXPECT_TRUE(flow.render(markedColors()) == missed + "\n");
    add(flow, "xy", 7);
    flow.endLine();
    EXPECT_EQ(flow.render(markedColors()), "xy\n") << "the oldest line went";
    add(flow, std::string(FlowText::maxCharacters + 10, 'z') + "!", 7);
    EXPECT_LE(flow.keptCharacters(), FlowText::maxCharacters);
    EXPECT_EQ(flow.render(markedColors()), std::string(10, 'z') + "!\n")
        << "the part after the cut is kept";
}

}  // namespace
}  // namespace vantrell
