// xboard's memory command, which sizes the strong search's table.

#include <algorithm>
#include <string>

#include "engine/engine_session.h"
#include "engine/words.h"

namespace vantrell {

namespace {

// What the engine keeps besides the table, in megabytes.
constexpr std::int64_t megabytesBesideTable = 8;

}  // namespace

bool EngineSession::xboardMemory(const std::vector<std::string>& words, const std::string& line) {
    if (words[0] != "memory") return false;
    // The memory the engine may take, in megabytes: its table gets it, less what
    // the rest of the engine keeps.
    const std::optional<std::int64_t> megabytes =
        words.size() == 2 ? readInteger(words[1]) : std::nullopt;
    if (!megabytes || *megabytes < 1) {
        say("Error (memory needs a number of megabytes): " + line);
        return true;
    }
    const std::int64_t table = std::clamp<std::int64_t>(*megabytes - megabytesBesideTable, 1, 4096);
    game_.strongSearch().setHashMegabytes(static_cast<int>(table));
    return true;
}

}  // namespace vantrell
