#include "platform/terminal/terminal_type.h"

#include <cstdlib>

// Last, as term.h defines many short lower-case names as macros.
#include <curses.h>
#include <term.h>

#include "board/error_text.h"

namespace vantrell {

// Loads the type's description, asks for its cursor-addressing string and lets
// the description go again.
bool drawableTerminalType(int fd, std::string* error) {
    const char* type = std::getenv("TERM");
    int status = 0;
    const bool known = setupterm(nullptr, fd, &status) == OK;
    bool placesCursor = false;
    if (known) {
        const char* cup = tigetstr(const_cast<char*>("cup"));
        placesCursor = cup != nullptr && cup != reinterpret_cast<const char*>(-1) && *cup != '\0';
        del_curterm(cur_term);
    }
    if (known && placesCursor) return true;
    setError(error, std::string("vantrell: cannot drive a terminal of type '") +
                        (type ? type : "") + "'" +
                        (known ? ", which cannot place the cursor" : "") +
                        "; set TERM to the terminal's type (for example xterm).");
    return false;
}

}  // namespace vantrell
