// The options the engine offers a GUI, as one table for both protocols: how each
// is announced (UCI's "option name ...", xboard's feature option="...") and which
// values it takes. The session acts on a value once it is taken.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrell {

struct EngineOption {
    enum class Kind { Check, Spin, Combo, Button };
    std::string name;
    Kind kind = Kind::Check;
    std::string defaultValue;  // check: true or false; spin: a number; combo: a choice
    std::int64_t min = 0;      // spin
    std::int64_t max = 0;
    std::vector<std::string> choices;  // combo
    bool offeredToXboard = false;
};

// UCI's announcement: option name NAME type ... default ...
std::string uciOptionLine(const EngineOption& option);

// xboard's announcement, the text of feature option="...": NAME -check 1, and so on.
std::string xboardOptionText(const EngineOption& option);

// The value text as the option takes it (a check's true or false, a spin's number
// in its range, one of a combo's choices; nothing for a button); nothing, with
// error, when the text is not one. xboard's 1 and 0 are taken for a check's true and
// false.
std::optional<std::string> optionValue(const EngineOption& option, std::string_view text,
                                       std::string* error);

// The option of this name (names compare without regard to case, as UCI asks).
const EngineOption* findOption(const std::vector<EngineOption>& options, std::string_view name);

}  // namespace vantrell
