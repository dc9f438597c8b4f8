// The person's move: typed as coordinates or picked with two mouse clicks.
#pragma once

namespace vantrell {

struct Engine;

// Reads, checks and plays one move of the person (opponentColor), or handles
// Q (quit) and R (redraw); sets gameOver when the person has no move or quits.
void enterMove(Engine& e);

}  // namespace vantrell
