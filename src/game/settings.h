// The program settings, fixed once the command line has been read.
#pragma once

#include <cstdint>
#include <string>

#include "board/types.h"

namespace vantrell {

struct Settings {
    std::int16_t maxThinkSeconds = 30;
    std::int16_t maxDepth = 20;
    Color colorChoice = NoColor;    // 0: a random colour each game
    std::uint8_t wildVariant = 99;  // 99: normal chess
    bool bookEnabled = true;
    bool useKeyboard = true;
    bool serverMode = false;
    bool testMode = false;
    bool testSuiteActive = false;
    std::string testSuiteName;
    // Where the suite's file is looked for, without ".epd": testSuiteName as the
    // folder of the person who started the program resolves it; empty means
    // testSuiteName itself.
    std::string testSuitePath;
    std::int16_t testProblemNumber = 0;
    // The problem number as given on the command line (it may not fit the
    // number above), for the messages.
    std::string testProblemText;
};

}  // namespace vantrell
