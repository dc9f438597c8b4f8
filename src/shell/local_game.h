// One local game (or one test problem) from its first half-move to its end.
#pragma once

#include "game/game.h"

namespace vantrell {

// Plays the game and returns the key that ended it ('q' ends the program).
char playLocalGame(Game& g);

}  // namespace vantrell
