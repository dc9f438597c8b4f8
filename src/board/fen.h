// Reading a position from text: board, side to move, castling and en passant,
// the first four fields of an EPD or FEN line.
#pragma once

#include <string>
#include <string_view>

namespace vantrell {

struct Position;

// Sets board, sideToMove, the castling flags and doublePushed from the fields.
// Returns false (with a one-line reason in error) when the text is not a position
// or not a possible one (positionIsPossible); the position is then left unchanged.
bool loadPositionFields(Position& pos, std::string_view text, std::string* error);

}  // namespace vantrell
