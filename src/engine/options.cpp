/*
 * Translates between the option table and the text of the two protocols: outwards it writes an
 * option's announcement, inwards it finds an option by name and checks the value sent for it. An
 * accepted value comes back in one settled spelling, so the code acting on it need not know which
 * protocol it came from. Nothing is stored or applied here.
 */
#include "engine/options.h"

#include <algorithm>

#include "board/error_text.h"
#include "engine/words.h"

namespace vantrell {

namespace {

// Folds only A to Z, independent of the locale. The sizes must be compared first, because
// std::equal reads as many characters of b as a has.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

}  // namespace

std::string uciOptionLine(const EngineOption& option) {
    std::string line = "option name " + option.name + " type ";
    switch (option.kind) {
        case EngineOption::Kind::Check:
            return line + "check default " + option.defaultValue;
        case EngineOption::Kind::Spin:
            return line + "spin default " + option.defaultValue + " min " +
                   std::to_string(option.min) + " max " + std::to_string(option.max);
        case EngineOption::Kind::Combo:
            // With choices A and B and default B this gives "combo default B var A var B".
            line += "combo default " + option.defaultValue;
            for (const std::string& choice : option.choices) line += " var " + choice;
            return line;
        case EngineOption::Kind::Button:
            return line + "button";
    }
    return line;
}

std::string xboardOptionText(const EngineOption& option) {
    switch (option.kind) {
        case EngineOption::Kind::Check:
            return option.name + " -check " + (option.defaultValue == "true" ? "1" : "0");
        case EngineOption::Kind::Spin:
            return option.name + " -spin " + option.defaultValue + " " +
                   std::to_string(option.min) + " " + std::to_string(option.max);
        case EngineOption::Kind::Combo: {
            std::string text = option.name + " -combo ";
            for (std::size_t i = 0; i < option.choices.size(); ++i) {
                if (i > 0) text += " /// ";
                // The star marks the default, as in "A /// *B". The comparison is exact, so
                // defaultValue must be spelled just like its choice.
                if (option.choices[i] == option.defaultValue) text += '*';
                text += option.choices[i];
            }
            return text;
        }
        case EngineOption::Kind::Button:
            return option.name + " -button";
    }
    return option.name;
}

// On failure the result is empty and error says what would have been accepted.
std::optional<std::string> optionValue(const EngineOption& option, std::string_view text,
                                       std::string* error) {
    switch (option.kind) {
        case EngineOption::Kind::Check:
            // Unlike names and combo choices, these words must match in case as well: "True" is
            // refused.
            if (text == "true" || text == "1") return "true";
            if (text == "false" || text == "0") return "false";
            setError(error, option.name + " takes true or false, not '" + std::string(text) + "'");
            return std::nullopt;
        case EngineOption::Kind::Spin: {
            const std::optional<std::int64_t> n = readInteger(text);
            // Both ends of the range are allowed.
            if (!n || *n < option.min || *n > option.max) {
                setError(error, option.name + " takes a number from " + std::to_string(option.min) +
                                    " to " + std::to_string(option.max) + ", not '" +
                                    std::string(text) + "'");
                return std::nullopt;
            }
            return std::to_string(*n);
        }
        case EngineOption::Kind::Combo:
            for (const std::string& choice : option.choices) {
                // Returns the table's spelling rather than the GUI's, so later code can compare
                // choices exactly.
                if (sameName(choice, text)) return choice;
            }
            {
                std::string choices;
                for (const std::string& choice : option.choices) choices += " " + choice;
                setError(error, option.name + " takes one of" + choices + ", not '" +
                                    std::string(text) + "'");
                return std::nullopt;
            }
        case EngineOption::Kind::Button:
            // An empty string here means success, so callers must test the optional and not its
            // text.
            return std::string();
    }
    return std::nullopt;
}

// The pointer leads into the caller's vector and holds only while that vector is alive and
// unchanged. With duplicate names the first wins; null means no match.
const EngineOption* findOption(const std::vector<EngineOption>& options, std::string_view name) {
    for (const EngineOption& option : options) {
        if (sameName(option.name, name)) return &option;
    }
    return nullptr;
}

}  // namespace vantrell
