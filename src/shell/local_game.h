// One local game (or one test problem) from its first half-move to its end.
#pragma once

namespace vantrell {

struct Engine;

// Plays the game and returns the key that ended it ('q' ends the program).
char playLocalGame(Engine& e);

}  // namespace vantrell
