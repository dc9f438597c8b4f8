// The mouse pointer as the program uses it. The board display hides the pointer
// around its writes and shows it again afterwards; reading clicks comes with the
// mouse layer that implements this interface.
#pragma once

namespace vantrell {

class Mouse {
  public:
    virtual ~Mouse() = default;

    virtual void showPointer() = 0;
    virtual void hidePointer() = 0;
};

// No mouse at all: showing and hiding do nothing.
class NoMouse : public Mouse {
  public:
    void showPointer() override {}
    void hidePointer() override {}
};

}  // namespace vantrell
