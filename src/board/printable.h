// Text read from files, made safe to show on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace vantrell {

// The text with every control byte (0-31 and 127) written as \xHH ("\x1b" for
// ESC), so that a file's bytes never reach the terminal as commands.
std::string printableText(std::string_view text);

// Text from the chess server, shown as it flows in: as printableText, and the
// 8-bit control bytes (0x80-0x9f, which some terminals take as commands) too, but
// the bytes that only lay text out (tab, backspace, carriage return and line
// feed) stay as they are.
std::string printableFlowingText(std::string_view text);

}  // namespace vantrell
