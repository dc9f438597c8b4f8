/*
 * Plays queued mouse reports back one per reading, as driver units held inside the current ranges.
 * The pump runs first, so a report it queues can count in the same reading; with none waiting, the
 * last state is returned again.
 */
#include "platform/terminal/pointer_driver.h"

#include <algorithm>
#include <utility>

namespace vantrell {

void PointerDriver::showPointer() {
    // Stops at 0, so surplus shows cannot cancel a later hide.
    if (shown_ < 0) ++shown_;
}

void PointerDriver::hidePointer() {
    --shown_;
}

void PointerDriver::readMouse(int& x, int& y, int& buttons) {
    if (pump_) pump_();
    if (!pending_.empty()) {
        const MouseReport r = pending_.front();
        pending_.pop_front();
        x_ = std::clamp(mouseCellUnits * (r.column - 1), xMin_, xMax_);
        y_ = std::clamp(mouseCellUnits * (r.line - 1), yMin_, yMax_);
        if (r.press) buttons_ |= r.button;
        // With left and right held (3), releasing right (2) leaves 1.
        if (r.release) buttons_ = r.button == 0 ? 0 : (buttons_ & ~r.button);
    }
    x = x_;
    y = y_;
    buttons = buttons_;
}

void PointerDriver::setXRange(int min, int max) {
    if (min > max) std::swap(min, max);
    xMin_ = min;
    xMax_ = max;
    x_ = std::clamp(x_, xMin_, xMax_);
}

void PointerDriver::setYRange(int min, int max) {
    if (min > max) std::swap(min, max);
    yMin_ = min;
    yMax_ = max;
    y_ = std::clamp(y_, yMin_, yMax_);
}

}  // namespace vantrell
