// The PC's sixteen text colours as the terminal names them. The numbers differ
// (the PC's 1 is blue, the terminal's 1 is red), so the mapping goes by name.
#pragma once

namespace vantrell {

struct TerminalColor {
    short base;   // one of the curses COLOR_ names
    bool bright;  // the high-intensity half of the PC palette (8..15)
};

// The terminal colour for a PC colour number 0..15 (higher bits are ignored).
TerminalColor terminalColor(int pcColor);

}  // namespace vantrell
