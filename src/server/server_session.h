// Chess-server mode: the serial link to the modem, dialing, the log-in by hand,
// the server settings, and the cycle of challenges and games until ESC.
#pragma once

#include <memory>
#include <string>

#include "game/game.h"
#include "serial/uart_driver.h"
#include "server/clocks.h"
#include "server/link.h"
#include "server/link_server_side.h"
#include "server/server_config.h"

namespace vantrell {

// How chess-server mode ended: ESC (the program ends as usual), dialing stopped
// before a connection was made (by ESC or the end of the input), the input
// ending before the log-in by hand was done, or the line to the server going
// away (the program ends with exit code 3).
enum class ServerEnd { Escaped, NotConnected, NotLoggedIn, LineLost };

// The line settings chess-server mode opens its port with. RTS flow control
// holds the server back while the receive ring is nearly full (the program is
// thinking, say), so that a burst of text never overflows it where the line
// honours RTS.
constexpr Parity serverParity = NoParity;
constexpr DataBits serverDataBits = EightDataBits;
constexpr StopBits serverStopBits = OneStopBit;
constexpr FlowControl serverFlowControl = HardwareFlowControl;

// What chess-server mode keeps while it runs.
struct ServerSession {
    ServerConfig config;
    SerialState serial;  // serial.io: the machine's ports, set before openLink
    std::unique_ptr<Link> link;
    std::unique_ptr<LinkServerSide> side;
    bool portOpen = false;
};

// Opens serverPort at serverBaud (8 bits, no parity, one stop bit, RTS flow
// control) and makes the link over it and the console.
void openLink(ServerSession& session, Console& console);

// Closes the port (once; again does nothing).
void closeLink(ServerSession& session);

// The set-up before a server game: the random numbers seeded, gameOver cleared,
// the castling flags of both colours cleared, the standard start and the piece
// values set and the screen cleared with the large board drawn on it.
void resetServerGame(Game& g);

// Dials until the modem reports a connection, lets the person log in by hand,
// sends the server settings and plays challenge after challenge until ESC, or
// until the line goes away. The game plays through the link as its server.
ServerEnd runServerMode(Game& g, ServerClocks& clocks, ServerSession& session);

// Between games: reads the server's words, answers a challenge with "accept",
// keeps the connection alive after a long silence, and returns once the first
// board line of a new game is arriving (prepared with resetServerGame), or on
// ESC, or when the line is lost.
void awaitChallenge(Game& g, Link& link, LinkServerSide& side);

// Plays one game from its first board line to its end notice, recording both
// sides' moves in the next game file.
void playServerGame(Game& g, ServerClocks& clocks, Link& link, LinkServerSide& side);

// The answer a modem gives to a dial command, read from one line of its text.
enum class DialAnswer { None, Connected, TryAgain };
DialAnswer dialAnswerOf(std::string_view line);

}  // namespace vantrell
