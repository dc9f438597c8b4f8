/*
 * Checks that fitWindow accepts, enlarges or refuses a terminal window, without a real terminal.
 * FakeWindow plays the terminal: it records what is sent, counts the pauses and changes its size
 * only after a request. Each case gives the starting size and the terminal's reaction, then
 * compares the refusal text, the bytes sent and the total time paused. An empty refusal means that
 * the program may go on.
 */
#include "platform/terminal/window_size.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace vantrell {
namespace {

// A window that takes the size it is asked for (or another, or none) after some
// pauses; its pauses take no time, they are only counted.
class FakeWindow : public TerminalWindow {
  public:
    FakeWindow(std::optional<WindowSize> start, std::optional<WindowSize> afterRequest,
               int pausesBeforeChange)
        : size_(start), afterRequest_(afterRequest), pausesBeforeChange_(pausesBeforeChange) {}

    std::optional<WindowSize> size() override {
        // The change needs a request and enough whole steps of pausing: with 0 it shows at the
        // first look after the request, with 30 only after thirty steps. Without a second size the
        // window ignores the request.
        if (!sent.empty() && afterRequest_ && pausedMs / windowResizeStepMs >= pausesBeforeChange_)
            size_ = afterRequest_;
        return size_;
    }
    void send(std::string_view bytes) override { sent.append(bytes); }
    void pause(int milliseconds) override { pausedMs += milliseconds; }

    std::string sent;
    int pausedMs = 0;

  private:
    std::optional<WindowSize> size_;
    std::optional<WindowSize> afterRequest_;
    int pausesBeforeChange_;
};

TEST(WindowSizeTest, ASmallWindowIsAskedOnceToGrowAndLookedAtAgain) {
    struct Case {
        const char* what;
        std::optional<WindowSize> start;
        std::optional<WindowSize> afterRequest;  // nothing: the terminal ignores the request
        int pausesBeforeChange;
        std::string request;  // what is sent ("" for nothing)
        std::string refusal;  // "" when the screen fits
    };
    // The request names lines before columns, and each is the larger of what the window has and
    // what is needed: 24 lines by 132 columns asks for 25 by 132. A refusal names the size seen
    // last, so the window that grew from 60 to 70 columns is reported as 70 by 25.
    const Case cases[] = {
        {"80x25 fits", WindowSize{25, 80}, std::nullopt, 0, "", ""},
        {"larger fits", WindowSize{50, 132}, std::nullopt, 0, "", ""},
        {"size unknown: left to the screen library", std::nullopt, std::nullopt, 0, "", ""},
        {"80x24 grows at once", WindowSize{24, 80}, WindowSize{25, 80}, 0, "\x1b[8;25;80t", ""},
        {"grows after a while", WindowSize{24, 80}, WindowSize{25, 80}, 30, "\x1b[8;25;80t", ""},
        {"never made narrower", WindowSize{24, 132}, WindowSize{25, 132}, 2, "\x1b[8;25;132t", ""},
        {"never made shorter", WindowSize{40, 79}, WindowSize{40, 80}, 2, "\x1b[8;40;80t", ""},
        {"80x24 stays", WindowSize{24, 80}, std::nullopt, 0, "\x1b[8;25;80t",
         "vantrell: the terminal must be at least 80 columns by 25 lines; this one is 80 by "
         "24. Make the window larger (for example with: resize -s 25 80) and start again."},
        {"grows too late", WindowSize{24, 80}, WindowSize{25, 80},
         windowResizeWaitMs / windowResizeStepMs + 1, "\x1b[8;25;80t",
         "vantrell: the terminal must be at least 80 columns by 25 lines; this one is 80 by "
         "24. Make the window larger (for example with: resize -s 25 80) and start again."},
        {"grows but not enough", WindowSize{20, 60}, WindowSize{25, 70}, 1, "\x1b[8;25;80t",
         "vantrell: the terminal must be at least 80 columns by 25 lines; this one is 70 by "
         "25. Make the window larger (for example with: resize -s 25 80) and start again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeWindow window(c.start, c.afterRequest, c.pausesBeforeChange);
        EXPECT_EQ(fitWindow(window), c.refusal);
        EXPECT_EQ(window.sent, c.request);  // asked once at most
        // The look again is bounded, and ends as soon as the window fits.
        if (c.request.empty()) {
            EXPECT_EQ(window.pausedMs, 0);
        } else if (c.refusal.empty()) {
            // The window is looked at again only after a pause, so even one that grows at once
            // costs one step: 0 gives one step, 30 gives thirty.
            EXPECT_EQ(window.pausedMs, std::max(1, c.pausesBeforeChange) * windowResizeStepMs);
        } else {
            // A refusal comes only after the full wait. The case that grows too late needs one
            // step more than that wait holds, so its change is not seen.
            EXPECT_EQ(window.pausedMs, windowResizeWaitMs);
        }
    }
}

}  // namespace
}  // namespace vantrell
