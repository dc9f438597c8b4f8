// Text read from files, made safe to show on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace vantrell {

// The text with every control byte (0-31 and 127) written as \xHH ("\x1b" for
// ESC), so that a file's bytes never reach the terminal as commands.
std::string printableText(std::string_view text);

}  // namespace vantrell
