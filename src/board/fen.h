// Reading a position from text: board, side to move, castling and en passant,
// the first four fields of an EPD or FEN line. readFen is the one name for
// reading a FEN, whatever it fills: this Position, a ChessPosition under chess's
// rules (board/chess_rules.h), or a Position with the engine set up on it
// (search/setup.h).
#pragma once

#include <string>
#include <string_view>

namespace vantrell {

struct Position;

// Sets board, sideToMove, the castling flags and doublePushed from the first
// four fields of the text (what follows them is not read). Returns false (with
// a one-line reason in error) when the text is not a position or not a possible
// one (positionIsPossible); the position is then left unchanged.
bool readFen(std::string_view text, Position& pos, std::string* error);

}  // namespace vantrell
