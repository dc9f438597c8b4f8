// The think driver: the computer decides on its move, by book or by search, and plays it.
#pragma once

namespace vantrell {

struct Engine;

// Decides and plays the computer's move (or sets gameOver when it has none).
void think(Engine& e);

}  // namespace vantrell
