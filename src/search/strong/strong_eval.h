// The strong style's own static evaluation: a tapered score that blends a
// middlegame and an endgame value by the material left on the board. Material
// and square tables, passed pawns (by rank, with their free path, the kings'
// distance and the rule of the square), doubled, isolated and guarded pawns,
// mobility, king safety, rooks on open files and the seventh row, the bishop
// pair, endings that material alone cannot win, and the drive of a lone king
// to the edge. It reads nothing but the piece sets and the side to move, so the
// search may keep its pieces as sets only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "board/attack_sets.h"
#include "board/types.h"

namespace vantrell {

// What the pawns alone decide (their value and squares; doubled, isolated,
// guarded and passed pawns, by rank), kept for the pawn formations met before:
// a search meets the same few formations again and again, while the pieces
// around them move. An entry holds both sides' pawns whole, so it answers for no
// other formation.
class StrongPawnTable {
  public:
    // Each side's part of an entry: White's first.
    static constexpr std::size_t sideOf(Color c) { return c == White ? 0 : 1; }

    struct alignas(64) Entry {
        std::array<Bitboard, 2> pawns{};  // a set no board can hold while unused
        std::array<Bitboard, 2> passed{};
        std::int32_t mg = 0;  // White's terms less Black's
        std::int32_t eg = 0;
        // The shelter of each side's king (the pawns in front of it, the open files
        // about it; middlegame), for the square it was last worked out for (64:
        // none yet).
        std::array<std::uint8_t, 2> shelterSquare{64, 64};
        std::array<std::int16_t, 2> shelter{};
    };

    // The entry for a formation, worked out when it is not already there.
    Entry& entryFor(Bitboard whitePawns, Bitboard blackPawns);

  private:
    // 2^13 entries of one cache line each: 512 KB, taken at the first call.
    static constexpr int indexBits = 13;
    std::vector<Entry> entries_;
};

// Fills an entry for a formation.
void scorePawns(Bitboard whitePawns, Bitboard blackPawns, StrongPawnTable::Entry& entry);

// The score in centipawns from the view of the side to move. Far below any mate
// score whatever the material. A pawn table, when given, saves the work on pawn
// formations met before; the score is the same with or without it.
std::int32_t strongEvaluate(const PieceSets& pieces, Color sideToMove,
                            StrongPawnTable* pawnTable = nullptr);

}  // namespace vantrell
