// Whether the board can be drawn on the terminal that TERM names.
#pragma once

#include <string>

namespace vantrell {

// True when terminfo knows the terminal type and the terminal can put the cursor
// anywhere (a "dumb" terminal cannot, and would get the whole board on one line);
// otherwise false, with error set to the line that refuses it. Nothing is sent to
// the terminal on fd.
bool drawableTerminalType(int fd, std::string* error);

}  // namespace vantrell
