// The game around the engine: the position, the game so far, the engine's tables,
// the record, the test-suite counters, the book, and the console, mouse and
// server the game is played through. The program owns one Game (tests and tools
// their own); the routines that run a game take it, the routines below them
// take only the parts they use.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "board/epd.h"
#include "board/position.h"
#include "book/book.h"
#include "console/console.h"
#include "console/game_notices.h"
#include "console/mouse.h"
#include "game/record.h"
#include "game/server_side.h"
#include "game/settings.h"
#include "game/testsuite.h"
#include "search/search_tables.h"

namespace vantrell {

// Thinking on the opponent's time in server mode.
struct PonderState {
    // The last think that searched was a pondering one (its best move answers the
    // predicted reply).
    bool ponderedLastReply = false;
    // The echo wait ended early (the opponent's next board line, or ESC): no
    // pondering after this move.
    bool echoCutShort = false;

    // The board and side state before the predicted reply was played on it.
    struct Backup {
        Board board{};
        CastlingState castling{};
    } backup;
};

// How a game came to its end, for the notice the local game shows.
enum class GameEnd : std::uint8_t {
    None,                // still going, or ended by Q or the server
    ComputerCheckmated,  // the computer has no move and its king is attacked
    PersonCheckmated,    // the person has no move and their king is attacked
    Stalemate,           // the side to move has no move and is not in check
    Repetition,          // the computer claimed a draw by repetition
};

// The computer's last half-move as the person is told of it: its notation and
// whether it came from the book. Emptied when the computer's next turn starts.
struct ComputerMoveNotice {
    std::string notation;
    bool fromBook = false;
};

struct Game {
    Settings settings;
    Position pos;
    // The game so far: its move number, the moves of both sides, whether it is over.
    GameState progress;
    SearchTables engine;
    PonderState ponder;
    RecordState record;
    TestCounters tests;
    EpdState epd;  // the test suite being run
    BookState book;
    GameEnd gameEnd = GameEnd::None;
    ComputerMoveNotice lastComputerMove;
    // The notices of a local game beside and below the think rows.
    GameNotices notices;

    // The screen, keyboard, speaker and clock; never null once a game runs.
    Console* console = nullptr;
    // The mouse pointer; null when there is no mouse layer (keyboard play).
    Mouse* mouse = nullptr;
    // The chess server in server mode; null otherwise.
    ServerSide* server = nullptr;

    // The pointer to hide around screen writes: the mouse while moves are picked
    // with it, otherwise none.
    Mouse* pointer() const { return settings.useKeyboard ? nullptr : mouse; }
};

}  // namespace vantrell
