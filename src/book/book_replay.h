// Playing the words of an opening line from the standard position, so that only
// legal moves go into a book, each as the coordinate text the lookup compares.
#pragma once

#include <string>

#include "board/position.h"
#include "book/book_builder.h"
#include "book/opening_text.h"
#include "search/search_tables.h"

namespace vantrell {

// The board a line is played on, with the engine tables its legality tests use.
struct ReplayBoard {
    Position pos;
    SearchTables tables;
};

// How one line went: its moves, or the word that stopped it and why.
struct ReplayResult {
    BookLine moves;
    bool failed = false;     // a word is no legal move: the line is unusable
    bool shortened = false;  // the line stops early (maxPlies, or a promotion to
                             // another piece than a queen, which a book cannot hold)
    int line = 0;            // where the failing or stopping word stands
    std::string word;
    std::string reason;
};

// Plays the words from the standard position on board (whose position it
// replaces), keeping at most maxPlies moves.
ReplayResult replayOpening(ReplayBoard& board, const OpeningText& text, int maxPlies);

}  // namespace vantrell
