#include "shell/local_game.h"

#include "search/engine.h"

namespace vantrell {

// Until moves can be played, a game shows its starting position and waits for
// one key; in test mode it ends at once with 'q'.
char playLocalGame(Engine& e) {
    Console& con = *e.console;
    char endKey = 'q';
    if (!e.game.quitRequested && !e.settings.testMode) {
        endKey = con.readKey();
        // A key without a character is one press: take its scan code with it.
        if (endKey == '\0') con.readKey();
    }
    con.clearScreen();
    return endKey;
}

}  // namespace vantrell
