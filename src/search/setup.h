// Setting the engine up on a position given as text, as the tools and tests need it.
#pragma once

#include <string>
#include <string_view>

#include "board/position.h"
#include "search/search_tables.h"

namespace vantrell {

// Reads the FEN's first four fields into pos (as board/fen.h's readFen does) and
// prepares a fresh engine state on it: the side to move plays as the computer,
// piece list, pawn counts and non-pawn material built as before a think,
// mobility counts and promotion choices zero, move number 1, ply 1. False (with
// a one-line reason) when the text is no position; nothing is changed then.
bool readFen(std::string_view fen, Position& pos, SearchTables& t, std::string* error);

}  // namespace vantrell
