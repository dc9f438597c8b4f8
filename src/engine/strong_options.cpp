// The options of the strong search, as UCI's setoption and xboard's option set
// them.

#include <string>

#include "engine/engine_session.h"
#include "engine/words.h"

namespace vantrell {

std::optional<std::string> EngineSession::setStrongOption(const std::string& name,
                                                          const std::string& value) {
    if (name == "Style") {
        if (value == "Classic") {
            game_.style = EngineStyle::Classic;
        } else if (value == "Strong") {
            game_.style = EngineStyle::Strong;
        } else {
            return "Style is Classic or Strong, not '" + value + "'";
        }
        return std::nullopt;
    }
    if (name == "Hash") {
        const std::optional<std::int64_t> megabytes = readInteger(value);
        if (!megabytes || *megabytes < 1 || *megabytes > 4096) {
            return "Hash takes megabytes from 1 to 4096, not '" + value + "'";
        }
        game_.strongSearch().setHashMegabytes(static_cast<int>(*megabytes));
        return std::nullopt;
    }
    if (name == "Clear Hash") {
        game_.strongSearch().clearHash();
        return std::nullopt;
    }
    return "unknown option " + name;
}

std::string EngineSession::xboardStrongFeatures() {
    return "memory=1 option=\"Style -combo Classic /// Strong\" option=\"Clear Hash -button\"";
}

bool EngineSession::xboardStrongCommand(const std::vector<std::string>& words,
                                        const std::string& line) {
    if (words[0] == "memory") {
        // The memory the engine may take, in megabytes: its table gets it, less
        // what the rest of the engine keeps (a few megabytes).
        const std::optional<std::int64_t> megabytes =
            words.size() == 2 ? readInteger(words[1]) : std::nullopt;
        if (!megabytes || *megabytes < 1) {
            say("Error (memory needs a number of megabytes): " + line);
            return true;
        }
        const std::int64_t hash =
            std::max<std::int64_t>(1, std::min<std::int64_t>(*megabytes - 8, 4096));
        game_.strongSearch().setHashMegabytes(static_cast<int>(hash));
        return true;
    }
    if (words[0] != "option") return false;
    // option NAME[=VALUE], where the name may hold spaces.
    const std::string rest = restOfLine(line);
    const std::size_t equals = rest.find('=');
    const std::string name = rest.substr(0, equals);
    const std::string value = equals == std::string::npos ? std::string() : rest.substr(equals + 1);
    if (name != "Style" && name != "Clear Hash") return false;
    if (const std::optional<std::string> error = setStrongOption(name, value)) {
        say("Error (" + *error + "): " + line);
    }
    return true;
}

}  // namespace vantrell
