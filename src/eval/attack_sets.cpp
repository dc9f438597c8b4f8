#include "eval/attack_sets.h"

namespace vantrell {

namespace {

constexpr std::array<Bitboard, 64> setsOf(const std::array<SquareList, 64>& lists) {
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

constexpr std::array<Bitboard, 64> knightReach = setsOf(knightTargets);
constexpr std::array<std::array<Bitboard, 8>, 64> rayReach = raySets();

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

// Counts one more attacker on every square of `set`: a ripple-carry add of one
// bit into each square's five-bit count.
void addToCounts(std::array<Bitboard, 5>& bits, Bitboard set) {
    for (Bitboard& bit : bits) {
        const Bitboard carry = bit & set;
        bit ^= set;
        set = carry;
        if (set == 0) return;
    }
}

constexpr Bitboard fileA = 0x0101010101010101ULL;
constexpr Bitboard fileH = fileA << 7;

}  // namespace

const std::array<Bitboard, 64> kingReach = setsOf(kingTargets);

Bitboard rookReach(PackedSquare sq, Bitboard occupied) {
    return rayAttacks<0>(sq, occupied) | rayAttacks<1>(sq, occupied) | rayAttacks<2>(sq, occupied) |
           rayAttacks<3>(sq, occupied);
}

Bitboard bishopReach(PackedSquare sq, Bitboard occupied) {
    return rayAttacks<4>(sq, occupied) | rayAttacks<5>(sq, occupied) | rayAttacks<6>(sq, occupied) |
           rayAttacks<7>(sq, occupied);
}

void buildPieceSets(const Position& pos, PieceSets& pieces) {
    pieces = PieceSets{};
    const int count = pos.pieceCount <= 32 ? pos.pieceCount : 32;
    for (int i = 1; i <= count; ++i) {
        if (pos.pieceCaptured[i]) continue;
        const PackedSquare sq = pos.pieceSquare[i];
        const PieceCode code = pos.board[squareFile(sq)][squareRow(sq)];
        const Color color = pieceColor(code);
        if (color == NoColor) continue;
        pieces.byColor[color] |= bitOf(sq);
        pieces.byKind[color][pieceKind(code)] |= bitOf(sq);
    }
    pieces.occupied = pieces.byColor[White] | pieces.byColor[Black];
}

void buildAttackSets(const PieceSets& pieces, AttackSets& attacks) {
    attacks = AttackSets{};
    const Bitboard occupied = pieces.occupied;
    for (const Color color : {Black, White}) {
        const auto& own = pieces.byKind[color];
        auto& kinds = attacks.byKind[color];
        auto& counts = attacks.countBits[color];

        // White pawns take towards row 1 (lower squares), Black towards row 8; a
        // pawn on its last row attacks nothing, and its attacks fall off the word.
        const Bitboard pawns = own[Pawn];
        const Bitboard towardsA = color == White ? (pawns & ~fileA) >> 9 : (pawns & ~fileA) << 7;
        const Bitboard towardsH = color == White ? (pawns & ~fileH) >> 7 : (pawns & ~fileH) << 9;
        kinds[Pawn] = towardsA | towardsH;
        addToCounts(counts, towardsA);
        addToCounts(counts, towardsH);

        const auto each = [&](int kind, auto reach) {
            for (Bitboard set = own[static_cast<std::size_t>(kind)]; set != 0; set &= set - 1) {
                const auto sq = static_cast<PackedSquare>(std::countr_zero(set));
                const Bitboard targets = reach(sq);
                kinds[static_cast<std::size_t>(kind)] |= targets;
                addToCounts(counts, targets);
            }
        };
        each(Knight, [](PackedSquare sq) { return knightReach[sq]; });
        each(Bishop, [&](PackedSquare sq) { return bishopReach(sq, occupied); });
        each(Rook, [&](PackedSquare sq) { return rookReach(sq, occupied); });
        each(Queen,
             [&](PackedSquare sq) { return rookReach(sq, occupied) | bishopReach(sq, occupied); });
        each(King, [](PackedSquare sq) { return kingReach[sq]; });

        attacks.any[color] =
            kinds[Pawn] | kinds[Rook] | kinds[Bishop] | kinds[Knight] | kinds[Queen] | kinds[King];
    }
}

}  // namespace vantrell
