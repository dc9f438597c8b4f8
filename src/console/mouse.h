// The mouse pointer as the program uses it. The board display hides the pointer
// around its writes and shows it again afterwards; move entry reads the pointer
// position in the driver's units (a character cell is 8 by 8) with the buttons
// held, and limits where the pointer may go.
#pragma once

namespace vantrell {

class Mouse {
  public:
    virtual ~Mouse() = default;

    virtual void showPointer() = 0;
    virtual void hidePointer() = 0;

    // The pointer position and the buttons down (1 left, 2 right, 4 middle).
    virtual void readMouse(int& x, int& y, int& buttons) { x = y = buttons = 0; }
    // Keep the pointer within these bounds (inclusive), moving it inside at once.
    virtual void setXRange(int /*min*/, int /*max*/) {}
    virtual void setYRange(int /*min*/, int /*max*/) {}
    // Whether a mouse was found; without one no button is ever down.
    virtual bool present() const { return false; }
};

// No mouse at all: showing and hiding do nothing.
class NoMouse : public Mouse {
  public:
    void showPointer() override {}
    void hidePointer() override {}
};

}  // namespace vantrell
