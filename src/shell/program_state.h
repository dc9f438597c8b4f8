// Everything the program keeps while it runs, owned by Program: the game with the
// engine's tables, the server clocks, and what the engine reaches the screen
// and the time of day through.
#pragma once

#include <memory>

#include "console/console_clock.h"
#include "console/think_view.h"
#include "game/game.h"
#include "serial/port_io.h"
#include "server/clocks.h"
#include "server/server_session.h"

namespace vantrell {

struct ProgramState {
    Game game;
    // The server clocks the think allots its time from in server mode.
    ServerClocks clocks;
    // The column-44 rows the iterations are shown on.
    ScreenThinkView thinkView;
    ConsoleClock clock;
    // server.cfg, as read when /server was given.
    ServerConfig serverConfig;
    // The PC whose serial ports chess-server mode dials out through, made when
    // server mode starts, and the session on it (closed before the PC goes).
    std::unique_ptr<PortIo> machine;
    std::unique_ptr<ServerSession> server;

    // Wires the engine's clock and observer and the game to the console and mouse.
    void attach(Console* console, Mouse* mouse) {
        game.console = console;
        game.mouse = mouse;
        clock.attach(console);
        thinkView.attach(console);
        thinkView.attachNotices(&game.notices);
        game.engine.clock = &clock;
        game.engine.observer = &thinkView;
    }
};

}  // namespace vantrell
