/*
 * Passes mouse reports from the console's input to the pointer driver each time the driver runs
 * its input pump.
 */
#include "platform/terminal/terminal_mouse.h"

#include "platform/terminal/terminal_console.h"

namespace vantrell {

namespace {
constexpr int pollWaitMs = 10;
}

TerminalMouse::TerminalMouse(TerminalConsole& console)
    : PointerDriver(console.startMouse()), console_(console) {
    setInputPump([this] { takeReports(); });
}

void TerminalMouse::takeReports() {
    MouseReport r;
    // Only a first read with nothing pending may wait; later rounds just drain what is there.
    bool waited = hasPending();
    while (console_.nextMouseReport(r, waited ? 0 : pollWaitMs)) {
        report(r);
        waited = true;
    }
}

}  // namespace vantrell
