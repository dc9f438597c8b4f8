// The set-up that every local game and every test problem starts with.
#pragma once

#include "game/game.h"

namespace vantrell {

// Resets the per-game flags and the castling and en-passant state, sets up the
// board (the next test problem, or the array of the chosen variant), decides who
// plays which colour, draws the board with its rank digits and the colour the
// person plays, and sets the piece values. Returns false
// when the next test problem could not be loaded: there is no game to play.
bool setUpNewGame(Game& g);

}  // namespace vantrell
