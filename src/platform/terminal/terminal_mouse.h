// The mouse of a terminal that sends xterm mouse reports: the pointer driver fed
// with the reports the terminal console reads out of its input.
#pragma once

#include <memory>

#include "platform/terminal/pointer_driver.h"

namespace vantrell {

class TerminalConsole;

class TerminalMouse : public PointerDriver {
  public:
    // Switches the terminal's mouse reports on; without a mouse in the terminal's
    // type the driver reports no mouse.
    explicit TerminalMouse(TerminalConsole& console);

  private:
    // Moves the reports that came in to the driver, waiting a little for input
    // when none is there, so that polling the mouse does not keep a core busy.
    void takeReports();

    TerminalConsole& console_;
};

}  // namespace vantrell
