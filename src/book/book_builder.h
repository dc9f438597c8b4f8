// Turning opening lines into the two book files: the lines are grouped by their
// first two half-moves, and the 70 openings with the most lines become the index.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "board/types.h"

namespace vantrell {

// One book game: its moves in playing order, White's first.
using BookLine = std::vector<CoordText>;

// The bytes of both files and what went into them.
struct BookImage {
    std::string index;     // openindx.dat
    std::string library;   // openlib.dat
    int pairs = 0;         // index records written
    int games = 0;         // games written to the library
    int shortLines = 0;    // lines under two half-moves, which no opening can hold
    int droppedPairs = 0;  // openings past the 70 with the most games
    int droppedGames = 0;  // their games, and games past the 65535 an opening can count
    long totalGames = 0;   // sum of the index's game counts (the first move's weights)
};

// Removes the lines that another line continues or repeats, keeping each longest
// line once, at the place of its first appearance; returns how many it removed.
// Files that list every step of a line (classification files do) thus give each
// variation one game instead of one per step.
int dropContinuedLines(std::vector<BookLine>& lines);

// Groups the lines by their first two moves, most games first (ties in the order
// the openings first appear), and lays out the index records and the library.
BookImage buildBookImage(const std::vector<BookLine>& lines);

// Writes openindx.dat and openlib.dat into folder, each through a temporary file
// that replaces the old one only when complete. False with a reason on failure.
bool writeBookFiles(const BookImage& image, const std::filesystem::path& folder,
                    std::string* error);

}  // namespace vantrell
