// xterm mouse reports in SGR extended form: ESC [ < b ; x ; y followed by M when
// a button goes down (or the pointer moves) and m when it comes up.
#pragma once

#include <string_view>

namespace vantrell {

// One report: a button going down or up, or the pointer moving.
struct MouseReport {
    int button = 0;        // 1 left, 2 right, 4 middle; 0 when no button is named
    bool press = false;    // the button went down
    bool release = false;  // the button came up (all buttons when none is named)
    int column = 1;        // character cell, 1-based
    int line = 1;
};

// Asks the terminal for press and release reports in SGR form, and stops them.
constexpr std::string_view mouseReportingOn = "\x1b[?1000h\x1b[?1006h";
constexpr std::string_view mouseReportingOff = "\x1b[?1006l\x1b[?1000l";

// Reads the part of a report between "ESC [ <" and its final character ("0;12;5"
// with final 'M'); false when it is not a well-formed report.
bool parseMouseReport(std::string_view parameters, char final, MouseReport& out);

}  // namespace vantrell
