// Setting the engine up on a position given as text, as the tools and tests need it.
#pragma once

#include <string>
#include <string_view>

#include "board/position.h"
#include "search/search_tables.h"

namespace vantrell {

// Loads the position's first four fields and prepares a fresh engine state on it:
// the side to move plays as the computer, piece list, pawn counts and non-pawn
// material built as before a think, mobility counts and promotion choices zero,
// move number 1, ply 1. False (with a one-line reason) when the text is no position;
// nothing is changed then.
bool setUpFromFen(Position& pos, SearchTables& t, std::string_view fen, std::string* error);

}  // namespace vantrell
