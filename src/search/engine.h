// All of the chess program's state in one place. One Engine is created by the
// program (or by a test); routines take it by reference and touch the parts they
// need. Nothing here is allocated while thinking: every table has its fixed size.
#pragma once

#include "board/epd.h"
#include "board/position.h"
#include "book/book.h"
#include "console/console.h"
#include "console/mouse.h"
#include "search/attacks.h"
#include "search/makemove.h"
#include "search/movelist.h"
#include "search/search_state.h"
#include "server/clocks.h"
#include "server/link.h"
#include "shell/record.h"
#include "shell/settings.h"
#include "shell/testsuite.h"

namespace vantrell {

struct Engine {
    Settings settings;
    Position pos;
    GameState game;
    MoveLists lists;
    AttackMaps attacks;
    MakeState make;
    // Depth of the iteration the think driver is running (the generator reads it).
    int iterationDepth = 0;
    RecordState record;
    TestCounters tests;
    EpdState epd;  // the test suite being run
    BookState book;
    // Move ordering, the principal variation, the search and the think driver.
    OrderingTables order;
    PvTable pv;
    SearchState search;
    ThinkState think;
    // The server clocks the think driver allots its time from.
    ServerClocks clocks;

    // The screen, keyboard, speaker and clock; never null once the program runs.
    Console* console = nullptr;
    // The line to the chess server in server mode; null otherwise.
    Link* link = nullptr;
    // The mouse pointer; null when there is no mouse layer (keyboard play).
    Mouse* mouse = nullptr;
};

}  // namespace vantrell
