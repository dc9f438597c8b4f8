// What the evaluation asks of the attacks, answered from sets of squares held as
// 64-bit words (bit s is the packed square s: a8 is bit 0, h1 bit 63). They give
// the same answers as the attack maps: which kinds attack a square, and how many
// pieces of a side do, built in one pass over the piece list with no table to
// clear.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "board/geometry.h"
#include "board/position.h"

namespace vantrell {

using Bitboard = std::uint64_t;

constexpr Bitboard bitOf(PackedSquare sq) {
    return Bitboard{1} << sq;
}
constexpr Bitboard bitOf(int file, int row) {
    return bitOf(packSquare(file, row));
}

// The number of squares in a set, counted in parallel within the word (without
// needing the processor's own population count).
constexpr int squareCount(Bitboard set) {
    set -= (set >> 1) & 0x5555555555555555ULL;
    set = (set & 0x3333333333333333ULL) + ((set >> 2) & 0x3333333333333333ULL);
    set = (set + (set >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((set * 0x0101010101010101ULL) >> 56);
}

// The squares of a precomputed list as one set.
template <std::size_t N>
constexpr Bitboard setOf(const SquareListOf<N>& list) {
    Bitboard set = 0;
    for (std::size_t i = 0; i < list.count; ++i) {
        set |= bitOf(list.squares[i].file, list.squares[i].row);
    }
    return set;
}

// The pieces of a position as sets of squares, taken from the piece list and the
// codes on its squares. Left unset until buildPieceSets fills the whole of it:
// a leaf of the search builds one on every visit and clears nothing first.
struct PieceSets {
    std::array<Bitboard, 3> byColor;                // [color]
    std::array<std::array<Bitboard, 7>, 3> byKind;  // [color][kind]
    Bitboard occupied;
};

// The whole board in four sets: White's pieces, and one set per bit of the piece
// kinds (pawn 1, rook 2, bishop 3, knight 4, queen 5, king 6), so that every
// square's piece can be told from them. Keys of positions are made of these.
inline std::array<Bitboard, 4> boardCodeBits(const PieceSets& pieces) {
    const auto& w = pieces.byKind[White];
    const auto& b = pieces.byKind[Black];
    const Bitboard pawns = w[Pawn] | b[Pawn];
    const Bitboard rooks = w[Rook] | b[Rook];
    const Bitboard bishops = w[Bishop] | b[Bishop];
    const Bitboard knights = w[Knight] | b[Knight];
    const Bitboard queens = w[Queen] | b[Queen];
    const Bitboard kings = w[King] | b[King];
    return {pieces.byColor[White], pawns | bishops | queens, rooks | bishops | kings,
            knights | queens | kings};
}

// The squares each side attacks, as the attack maps count them; like PieceSets,
// filled whole by buildAttackSets.
struct AttackSets {
    // [color][kind]: the squares at least one piece of that kind attacks; queens
    // are recorded under Queen only.
    std::array<std::array<Bitboard, 7>, 3> byKind;
    // [color]: the squares any piece of the side attacks.
    std::array<Bitboard, 3> any;
    // [color][bit]: the number of attackers of each square in binary, one set per
    // bit: bit b of the count of square s is bit s of countBits[color][b]. A side
    // has at most 16 pieces, so five bits hold any count.
    std::array<std::array<Bitboard, 5>, 3> countBits;

    // How many pieces of `by` attack the square: attackCount[file][row][by].
    int count(PackedSquare sq, Color by) const {
        const auto& bits = countBits[by];
        return static_cast<int>(((bits[0] >> sq) & 1) | (((bits[1] >> sq) & 1) << 1) |
                                (((bits[2] >> sq) & 1) << 2) | (((bits[3] >> sq) & 1) << 3) |
                                (((bits[4] >> sq) & 1) << 4));
    }
    bool attackedBy(PackedSquare sq, Color by, int kind) const {
        return (byKind[by][static_cast<std::size_t>(kind)] & bitOf(sq)) != 0;
    }
};

// Fills the piece sets from the uncaptured entries of the piece list.
void buildPieceSets(const Position& pos, PieceSets& pieces);

// What make and unmake do to the sets: a piece of color leaves `from` as one kind
// and lands on `to` as another (a promotion), or a piece leaves the board.
inline void movePiece(PieceSets& pieces, Color color, int fromKind, int toKind, PackedSquare from,
                      PackedSquare to) {
    pieces.byKind[color][static_cast<std::size_t>(fromKind)] ^= bitOf(from);
    pieces.byKind[color][static_cast<std::size_t>(toKind)] ^= bitOf(to);
    pieces.byColor[color] ^= bitOf(from) | bitOf(to);
    pieces.occupied = pieces.byColor[White] | pieces.byColor[Black];
}
inline void removePiece(PieceSets& pieces, Color color, int kind, PackedSquare sq) {
    pieces.byKind[color][static_cast<std::size_t>(kind)] ^= bitOf(sq);
    pieces.byColor[color] ^= bitOf(sq);
    pieces.occupied = pieces.byColor[White] | pieces.byColor[Black];
}

inline bool operator==(const PieceSets& a, const PieceSets& b) {
    return a.byColor == b.byColor && a.byKind == b.byKind && a.occupied == b.occupied;
}

// Works out what every piece of the list attacks, looking along its rays as far as
// the first occupied square.
void buildAttackSets(const PieceSets& pieces, AttackSets& attacks);

// Whether the king of color stands attacked (false when it has no square): the
// answer of kingAttacked, read from the sets.
inline bool kingAttackedOnSets(const Position& pos, const AttackSets& attacks, Color color) {
    const int f = pos.kingFile[color];
    const int r = pos.kingRow[color];
    return onBoard(f, r) && (attacks.any[otherColor(color)] & bitOf(f, r)) != 0;
}

namespace attack_sets_detail {

template <typename List>
constexpr std::array<Bitboard, 64> setsOf(const std::array<List, 64>& lists) {
    std::array<Bitboard, 64> sets{};
    for (std::size_t sq = 0; sq < 64; ++sq) sets[sq] = setOf(lists[sq]);
    return sets;
}

// [packed square][ray]: the squares of each ray on an empty board.
constexpr std::array<std::array<Bitboard, 8>, 64> raySets() {
    std::array<std::array<Bitboard, 8>, 64> sets{};
    for (std::size_t sq = 0; sq < 64; ++sq) {
        for (std::size_t d = 0; d < 8; ++d) sets[sq][d] = setOf(raysFrom[sq][d]);
    }
    return sets;
}

inline constexpr std::array<std::array<Bitboard, 8>, 64> rayReach = raySets();

// Whether ray d runs towards higher packed squares (rows and files are both
// counted up from a8), so that its nearest blocker is its lowest bit.
constexpr bool rayRunsUp(int d) {
    return rayDirections[d][1] * 8 + rayDirections[d][0] > 0;
}

// The squares of ray d from sq up to and including the first occupied one.
template <int d>
Bitboard rayAttacks(PackedSquare sq, Bitboard occupied) {
    const Bitboard ray = rayReach[sq][d];
    const Bitboard blockers = ray & occupied;
    if (blockers == 0) return ray;
    const int nearest = rayRunsUp(d) ? std::countr_zero(blockers) : 63 - std::countl_zero(blockers);
    return ray ^ rayReach[static_cast<std::size_t>(nearest)][d];
}

}  // namespace attack_sets_detail

// [packed square]: the squares a knight or a king on it reaches.
inline constexpr std::array<Bitboard, 64> knightReach = attack_sets_detail::setsOf(knightTargets);
inline constexpr std::array<Bitboard, 64> kingReach = attack_sets_detail::setsOf(kingTargets);

// The squares a rook or a bishop on sq attacks, given the occupied squares.
inline Bitboard rookReach(PackedSquare sq, Bitboard occupied) {
    using attack_sets_detail::rayAttacks;
    return rayAttacks<0>(sq, occupied) | rayAttacks<1>(sq, occupied) | rayAttacks<2>(sq, occupied) |
           rayAttacks<3>(sq, occupied);
}
inline Bitboard bishopReach(PackedSquare sq, Bitboard occupied) {
    using attack_sets_detail::rayAttacks;
    return rayAttacks<4>(sq, occupied) | rayAttacks<5>(sq, occupied) | rayAttacks<6>(sq, occupied) |
           rayAttacks<7>(sq, occupied);
}

}  // namespace vantrell
