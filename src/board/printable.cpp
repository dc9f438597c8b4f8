#include "board/printable.h"

namespace vantrell {

std::string printableText(std::string_view text) {
    static constexpr char hexDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            out += "\\x";
            out.push_back(hexDigits[byte >> 4]);
            out.push_back(hexDigits[byte & 0x0f]);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace vantrell
