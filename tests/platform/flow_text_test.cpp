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

}  // namespace
}  // namespace vantrell
