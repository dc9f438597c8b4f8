#include "board/printable.h"

namespace vantrell {

namespace {

// Escapes the 7-bit control bytes, with eightBit the 8-bit ones too; with
// keepLayout tab, backspace, carriage return and line feed stay.
std::string escapeControls(std::string_view text, bool keepLayout, bool eightBit) {
    static constexpr char hexDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool layout = c == '\t' || c == '\b' || c == '\r' || c == '\n';
        const bool control =
            byte < 0x20 || byte == 0x7f || (eightBit && byte >= 0x80 && byte < 0xa0);
        if (control && !(keepLayout && layout)) {
            out += "\\x";
            out.push_back(hexDigits[byte >> 4]);
            out.push_back(hexDigits[byte & 0x0f]);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace

std::string printableText(std::string_view text) {
    return escapeControls(text, false, false);
}

std::string printableFlowingText(std::string_view text) {
    return escapeControls(text, true, true);
}

}  // namespace vantrell
