#include "board/attack_sets.h"

namespace vantrell {

namespace {

// The number of attackers of every square in binary, one set per bit, held in
// registers while the attacks are added up. Counts stay below 32.
struct Counter {
    Bitboard bit0 = 0, bit1 = 0, bit2 = 0, bit3 = 0, bit4 = 0;

    // One more attacker on every square of `set`: a ripple-carry add.
    void add(Bitboard set) {
        Bitboard carry = bit0 & set;
        bit0 ^= set;
        set = carry;
        carry = bit1 & set;
        bit1 ^= set;
        set = carry;
        if (set == 0) return;
        carry = bit2 & set;
        bit2 ^= set;
        set = carry;
        carry = bit3 & set;
        bit3 ^= set;
        bit4 ^= carry;
    }
};

constexpr Bitboard fileA = 0x0101010101010101ULL;
constexpr Bitboard fileH = fileA << 7;

}  // namespace

void buildPieceSets(const Position& pos, PieceSets& pieces) {
    std::array<Bitboard, 13> byCode{};
    const int count = pos.pieceCount <= 32 ? pos.pieceCount : 32;
    for (int i = 1; i <= count; ++i) {
        // A captured entry adds nothing (its square may hold another piece by now).
        const PackedSquare sq = pos.pieceSquare[i];
        const PieceCode code = pos.board[squareFile(sq)][squareRow(sq)];
        byCode[code <= BlackKing ? code : Empty] |= pos.pieceCaptured[i] ? 0 : bitOf(sq);
    }
    pieces.byColor[NoColor] = 0;
    pieces.byColor[White] = 0;
    pieces.byColor[Black] = 0;
    for (int kind = NoKind; kind <= King; ++kind) {
        pieces.byKind[NoColor][kind] = 0;
        const Bitboard white = kind == NoKind ? 0 : byCode[kind];
        const Bitboard black = kind == NoKind ? 0 : byCode[kind + 6];
        pieces.byKind[White][kind] = white;
        pieces.byKind[Black][kind] = black;
        pieces.byColor[White] |= white;
        pieces.byColor[Black] |= black;
    }
    pieces.occupied = pieces.byColor[White] | pieces.byColor[Black];
}

void buildAttackSets(const PieceSets& pieces, AttackSets& attacks) {
    const Bitboard occupied = pieces.occupied;
    attacks.byKind[NoColor] = {};
    attacks.any[NoColor] = 0;
    attacks.countBits[NoColor] = {};
    for (const Color color : {Black, White}) {
        const auto& own = pieces.byKind[color];
        Counter counts;

        // White pawns take towards row 1 (lower squares), Black towards row 8; a
        // pawn on its last row attacks nothing, and its attacks fall off the word.
        const Bitboard pawns = own[Pawn];
        const Bitboard towardsA = color == White ? (pawns & ~fileA) >> 9 : (pawns & ~fileA) << 7;
        const Bitboard towardsH = color == White ? (pawns & ~fileH) >> 7 : (pawns & ~fileH) << 9;
        counts.add(towardsA);
        counts.add(towardsH);

        // Every piece of one kind: what each attacks, counted, and all of it together.
        const auto each = [&](int kind, auto reach) {
            Bitboard all = 0;
            for (Bitboard set = own[static_cast<std::size_t>(kind)]; set != 0; set &= set - 1) {
                const Bitboard targets = reach(static_cast<PackedSquare>(std::countr_zero(set)));
                all |= targets;
                counts.add(targets);
            }
            return all;
        };
        const Bitboard knights = each(Knight, [](PackedSquare sq) { return knightReach[sq]; });
        const Bitboard bishops =
            each(Bishop, [&](PackedSquare sq) { return bishopReach(sq, occupied); });
        const Bitboard rooks = each(Rook, [&](PackedSquare sq) { return rookReach(sq, occupied); });
        const Bitboard queens = each(Queen, [&](PackedSquare sq) {
            return rookReach(sq, occupied) | bishopReach(sq, occupied);
        });
        const Bitboard king = each(King, [](PackedSquare sq) { return kingReach[sq]; });

        auto& kinds = attacks.byKind[color];
        kinds = {0, towardsA | towardsH, rooks, bishops, knights, queens, king};
        attacks.any[color] = kinds[Pawn] | rooks | bishops | knights | queens | king;
        attacks.countBits[color] = {counts.bit0, counts.bit1, counts.bit2, counts.bit3,
                                    counts.bit4};
    }
}

}  // namespace vantrell
