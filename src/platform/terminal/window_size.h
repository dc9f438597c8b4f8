// Whether the terminal window holds the 80x25 screen, asking it once to grow when
// it is smaller. Most emulators honour xterm's window-size request; where one does
// not, the person is told how to make the window larger.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantrell {

struct WindowSize {
    int rows = 0;
    int columns = 0;
};

// What the size check needs of the terminal: its size, a way to send it a request,
// and a pause while it answers. The real one is the terminal on a file descriptor;
// a test gives one whose size changes as it likes and whose pauses take no time.
class TerminalWindow {
  public:
    virtual ~TerminalWindow() = default;
    // The window's size, or nothing when the system does not know it.
    virtual std::optional<WindowSize> size() = 0;
    virtual void send(std::string_view bytes) = 0;
    virtual void pause(int milliseconds) = 0;
};

// The terminal on fd.
class TtyWindow : public TerminalWindow {
  public:
    explicit TtyWindow(int fd) : fd_(fd) {}
    std::optional<WindowSize> size() override;
    void send(std::string_view bytes) override;
    void pause(int milliseconds) override;

  private:
    int fd_;
};

// xterm's request to make the text area rows by columns (CSI 8 ; rows ; columns t).
std::string windowSizeRequest(int rows, int columns);

// How long the check looks again, in all, after asking the window to grow, and how
// often: a window manager may take a moment to give the new size.
constexpr int windowResizeWaitMs = 1000;
constexpr int windowResizeStepMs = 20;

// The line that refuses a window of rows by columns, with how to make it larger.
std::string windowTooSmallMessage(int rows, int columns);

// Makes sure the window holds the screen. A window known to be smaller is asked,
// once, to become at least 80 columns by 25 lines (never narrower or shorter than it
// is), and its size is looked at again until it fits or the wait is over. Returns ""
// when the screen fits or the size is unknown, else the line that refuses it.
std::string fitWindow(TerminalWindow& window);

}  // namespace vantrell
