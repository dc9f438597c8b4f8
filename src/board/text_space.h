// White space in the text the program reads (EPD suites, opening lines, a GUI's
// commands, gamenum.txt): one test for all of them.
#pragma once

namespace vantrell {

// Whether c is white space: space, tab, line feed, vertical tab, form feed or
// carriage return, the set std::isspace has in the "C" locale, whatever the
// locale. Takes a char, or a character read as an int (EOF is none).
constexpr bool isSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace vantrell
