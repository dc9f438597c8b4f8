#include "platform/terminal/sgr_mouse.h"

namespace vantrell {

bool parseMouseReport(std::string_view parameters, char final, MouseReport& out) {
    if (final != 'M' && final != 'm') return false;
    long values[3] = {0, 0, 0};
    int field = 0;
    int digits = 0;
    for (const char c : parameters) {
        if (c >= '0' && c <= '9') {
            if (++digits > 5) return false;
            values[field] = values[field] * 10 + (c - '0');
        } else if (c == ';' && digits > 0 && field < 2) {
            ++field;
            digits = 0;
        } else {
            return false;
        }
    }
    if (field != 2 || digits == 0 || values[1] < 1 || values[2] < 1) return false;

    const long code = values[0];
    MouseReport r;
    r.column = static_cast<int>(values[1]);
    r.line = static_cast<int>(values[2]);
    // Bits 4, 8 and 16 are the shift, meta and control keys; 32 marks motion; 64
    // and above are the wheel and extra buttons, which the program does not use.
    const bool motion = (code & 32) != 0;
    const bool extra = code >= 64;
    constexpr int buttonBits[4] = {1, 4, 2, 0};  // xterm numbers left 0, middle 1, right 2
    r.button = extra ? 0 : buttonBits[code & 3];
    if (!motion && !extra) {
        r.press = final == 'M' && r.button != 0;
        r.release = final == 'm' || (code & 3) == 3;
    }
    out = r;
    return true;
}

}  // namespace vantrell
