// The command line: the input's NUL-separated words as the parameters.
#include "shell/command_line.h"

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"

namespace {

using namespace vantrell;
using vantrell::fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    // Starting from one empty word makes the empty input one empty parameter, and each NUL opens
    // another: the bytes a, NUL, NUL, b give "a", "" and "b".
    std::vector<std::string> parameters(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            parameters.emplace_back();
        } else {
            parameters.back() += static_cast<char>(data[i]);
        }
    }
    const CommandLine cl = parseCommandLine(parameters);
    const Settings& s = cl.settings;
    // A line that asks for help stops here, so the checks below cover only lines without such a
    // request.
    if (cl.helpRequested) return 0;
    check(s.maxDepth <= 20, "a search depth beyond the deepest");
    check(s.colorChoice == NoColor || s.colorChoice == White || s.colorChoice == Black,
          "a colour that is none");
    check(s.wildVariant == 99 || s.wildVariant <= 5 || s.wildVariant == 8, "an unknown variant");
    check(cl.testCountersReset == s.testMode, "a suite without its counters reset");
    // Tested both ways: a conflict text without both modes set fails just as both modes without a
    // text do.
    check(cl.conflict.empty() == !(s.serverMode && s.testMode),
          "/server with /test: not refused, or a refusal without them");
    return 0;
}
