// Which squares each side attacks, by how many pieces and of which kind, rebuilt
// from scratch out of the piece list; the check test built on them; and the quick
// tests that look from one square outwards and need no maps.
#pragma once

#include <array>
#include <cstdint>

#include "board/position.h"

namespace vantrell {

// Attacker kinds 1..6: pawn, rook, bishop, knight, queen, king.
struct AttackMaps {
    // attackCount[file][row][color]
    std::array<std::array<std::array<std::uint8_t, 3>, 9>, 9> attackCount{};
    // attackKinds[file][row][color][kind]
    std::array<std::array<std::array<std::array<std::uint8_t, 7>, 3>, 9>, 9> attackKinds{};
};

// Clears both maps and adds the attacks of every uncaptured piece of the list;
// a queen is walked as a bishop and as a rook, both recorded as Queen.
void buildAttackMaps(const Position& pos, AttackMaps& maps);

// Rebuilds the maps and tells whether the king of color is attacked.
bool inCheck(const Position& pos, AttackMaps& maps, Color color);

// Whether the king of color is attacked, read from maps that already describe the
// position (no rebuild).
bool attackedOnMaps(const Position& pos, const AttackMaps& maps, Color color);

// Whether a piece of `by` attacks (file, row): the same answer as the maps'
// attackCount[file][row][by] > 0, found by looking from the square outwards along
// the rays and the knight's, king's and pawns' steps.
bool squareAttacked(const Board& board, int file, int row, Color by);

// The pieces of `by` that attack (file, row), as the maps count them
// (attackCount[file][row][by]); the first one found, looking outwards, goes to
// first when there is one.
int countAttackers(const Board& board, int file, int row, Color by, PackedSquare& first);

// Whether the king of color stands attacked (false when it has no square): the
// answer of inCheck, without building or touching any maps.
bool kingAttacked(const Position& pos, Color color);

// The answer of kingAttacked(pos, color) just after color made move, given whether
// that king was attacked before it. A king that stood safe can only be exposed by
// its own move, by a pawn's capture (en passant empties a second square) or along
// the line from the king through the square the mover left; only that is looked at.
bool kingAttackedAfterMove(const Position& pos, Color color, const Move& move, bool wasAttacked);

}  // namespace vantrell
