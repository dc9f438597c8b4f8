// Chess-server mode as the command line and the outer loop see it.
//
// The serial link and the server session are not part of the program yet: these
// entry points do nothing, so "/server" ends the program straight away.
#pragma once

#include "shell/program_state.h"

namespace vantrell {

// Reads server.cfg from the current directory (port, speed, number to dial, rating
// formula). Called when the command line holds /server.
void readServerConfig(ProgramState& state);

// Opens the serial link to the modem.
void openLink(ProgramState& state);

// Prepares the board and the screen for a session of server games.
void resetServerGame(ProgramState& state);

// Dials, lets the person log in and plays games on the server until the person
// ends server mode.
void runServerMode(ProgramState& state);

// Closes the serial link.
void closeLink(ProgramState& state);

}  // namespace vantrell
