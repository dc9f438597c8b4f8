// The mouse services move entry builds on: the last reading of the pointer and
// the wait for the button to come up again after a click.
#pragma once

namespace vantrell {

class Mouse;

// The last reading: position in the driver's units and the buttons down
// (1 left, 2 right, 4 middle).
struct MouseReading {
    int mouseX = 0;
    int mouseY = 0;
    int mouseButtons = 0;
};

// Reads the pointer position and buttons into reading.
void readMouse(Mouse& mouse, MouseReading& reading);

// Holds the pointer where it was clicked (reading holds the click) until every
// button is up, then frees it within the board again.
void waitRelease(Mouse& mouse, MouseReading& reading);

}  // namespace vantrell
