// The bytes a terminal sends: the key decoder fed them one at a time (a byte
// 0xFE, which no terminal sends, stands for the reader's wait running out), and
// each run of them read as the parameters of an SGR mouse report.
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/sgr_mouse.h"

namespace {

using namespace vantrell;
using vantrell::fuzz::check;

constexpr char timeout = static_cast<char>(0xFE);

void checkReport(const MouseReport& r) {
    check(r.column >= 1 && r.line >= 1, "a mouse report off the screen");
    check(r.button == 0 || r.button == 1 || r.button == 2 || r.button == 4,
          "a mouse report with an unknown button");
    check(!(r.press && r.release), "a mouse report that is a press and a release");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    KeyDecoder decoder;
    std::size_t keys = 0;
    for (const char byte : text) {
        if (byte == timeout) {
            decoder.expire();
            check(!decoder.incomplete(), "a sequence still pending after the wait ran out");
        } else {
            decoder.feed(byte);
        }
        check(decoder.incomplete() == (decoder.waitMilliseconds() > 0),
              "a wait that does not match a pending sequence");
        while (decoder.hasKey()) {
            const char key = decoder.nextKey();
            ++keys;
            // An extended key is 0 followed by its scan code.
            if (key == 0) {
                check(decoder.hasKey(), "a 0 without its scan code");
                decoder.nextKey();
            }
        }
        while (decoder.hasMouseReport()) checkReport(decoder.nextMouseReport());
    }
    check(keys <= 2 * size + 2, "more keys than bytes could make");
    decoder.expire();
    check(!decoder.incomplete(), "a sequence still pending at the end");

    // The whole input as a report's parameters, with either final.
    MouseReport report;
    for (const char final : {'M', 'm'}) {
        if (parseMouseReport(text, final, report)) checkReport(report);
    }
    return 0;
}
