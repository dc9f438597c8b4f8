/*
 * Reads the pointer, and waits out a click with both ranges pinned to one point, since every pass
 * of the loop overwrites the clicked position held in reading.
 */
#include "console/mouse_services.h"

#include "console/mouse.h"
#include "console/screen_layout.h"

namespace vantrell {

void readMouse(Mouse& mouse, MouseReading& reading) {
    mouse.readMouse(reading.mouseX, reading.mouseY, reading.mouseButtons);
}

void waitRelease(Mouse& mouse, MouseReading& reading) {
    mouse.setXRange(reading.mouseX, reading.mouseX);
    mouse.setYRange(reading.mouseY, reading.mouseY);
    do {
        readMouse(mouse, reading);
    } while (reading.mouseButtons != 0);
    mouse.setXRange(1, mouseBoardWidth);
    mouse.setYRange(1, mouseBoardHeight);
}

}  // namespace vantrell
