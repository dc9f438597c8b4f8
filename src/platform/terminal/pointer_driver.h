// A mouse driver built from the terminal's mouse reports: it keeps the pointer
// position in the driver's units (a character cell is 8 by 8), the buttons held,
// the ranges the pointer may move in and whether the pointer is shown.
#pragma once

#include <deque>
#include <functional>

#include "console/mouse.h"
#include "console/screen_layout.h"
#include "platform/terminal/sgr_mouse.h"

namespace vantrell {

class PointerDriver : public Mouse {
  public:
    // found: whether the terminal has a mouse at all.
    explicit PointerDriver(bool found = true) : found_(found) {}

    // Queues a report from the terminal. Each reading takes at most one, so a
    // click whose press and release came together is still seen as a click.
    void report(const MouseReport& r) { pending_.push_back(r); }
    // Called at every reading before the queue is looked at: the terminal reads
    // its waiting input there (and may wait briefly for some).
    void setInputPump(std::function<void()> pump) { pump_ = std::move(pump); }

    void showPointer() override;
    void hidePointer() override;
    void readMouse(int& x, int& y, int& buttons) override;
    void setXRange(int min, int max) override;
    void setYRange(int min, int max) override;
    bool present() const override { return found_; }

    bool pointerVisible() const { return shown_ == 0; }
    bool hasPending() const { return !pending_.empty(); }

  private:
    bool found_;
    std::deque<MouseReport> pending_;
    std::function<void()> pump_;
    int shown_ = -1;  // the pointer shows at 0: each hide takes one, each show gives one back
    int x_ = 0;
    int y_ = 0;
    int buttons_ = 0;
    // An 80x25 text screen is 640 by 200 units.
    int xMin_ = 0;
    int xMax_ = screenColumns * mouseCellUnits - 1;
    int yMin_ = 0;
    int yMax_ = screenLines * mouseCellUnits - 1;
};

}  // namespace vantrell
