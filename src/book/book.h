// Choosing a move from the opening book files openindx.dat and openlib.dat.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "board/position.h"
#include "board/random_numbers.h"

namespace vantrell {

// One 16-byte index record.
struct BookRecord {
    std::uint16_t gameCount = 0;
    CoordText whiteMove{};
    CoordText blackMove{};
    std::uint32_t gamesOffset = 0;
};

struct BookState {
    std::array<BookRecord, 3> bookState{};  // by Color
    // When not empty, the only folder the book files are looked for in (tests and
    // tools set it); otherwise the current directory first, then the program's folder.
    std::string folder;
};

// A book move for me in the game so far as coordinate text, or an empty text;
// the opening chosen stays in book.
std::string bookLookup(BookState& book, const GameState& game, Color me, RandomNumbers& random);

// Sets the game count of both colours' records to 0: the book holds no opening
// for the game about to start.
void resetBookState(BookState& book);

}  // namespace vantrell
