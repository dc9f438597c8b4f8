#include "eval/evaluate.h"

#include <bit>
#include <cstdlib>

#include "board/attack_sets.h"
#include "eval/pawns.h"
#include "eval/tables.h"

namespace vantrell {

namespace {

// Returns the entry of a board-drawn square table for (file, row).
template <typename T>
constexpr int squareValue(const SquareTable<T>& table, int file, int row) {
    return table[row - 1][file - 1];
}

// Returns the entry of a table drawn from the pawn's own side for (file, row).
template <typename T>
constexpr int ownSideValue(const SquareTable<T>& table, Color own, int file, int row) {
    return own == White ? table[row - 1][file - 1] : table[8 - row][file - 1];
}

// Returns the table entry for a count, the last entry for counts past its end.
template <typename T, std::size_t N>
constexpr int clampedEntry(const std::array<T, N>& table, int count) {
    return table[static_cast<std::size_t>(count) < N ? count : N - 1];
}

// [packed square]: the other squares within two files and two rows of it.
constexpr std::array<Bitboard, 64> windowSets() {
    std::array<Bitboard, 64> sets{};
    for (std::size_t sq = 0; sq < 64; ++sq) sets[sq] = setOf(windowOfTwo[sq]);
    return sets;
}

// [color][packed square]: the three squares in front of a king on it (towards
// row 1 for White), those that lie on the board.
constexpr std::array<std::array<Bitboard, 64>, 3> shieldSets() {
    std::array<std::array<Bitboard, 64>, 3> sets{};
    for (const Color own : {Black, White}) {
        for (int sq = 0; sq < 64; ++sq) {
            const int file = squareFile(static_cast<PackedSquare>(sq));
            const int frontRow = squareRow(static_cast<PackedSquare>(sq)) + (own == White ? -1 : 1);
            Bitboard set = 0;
            for (int f = file - 1; f <= file + 1; ++f) {
                if (onBoard(f, frontRow)) set |= bitOf(f, frontRow);
            }
            sets[own][static_cast<std::size_t>(sq)] = set;
        }
    }
    return sets;
}

constexpr std::array<Bitboard, 64> windowSet = windowSets();
constexpr std::array<std::array<Bitboard, 64>, 3> shieldSet = shieldSets();

// The bishops' bonus for the phase of the game: by the non-pawn material, taken
// as a signed 16-bit value.
int bishopPhaseTerm(std::int32_t nonPawnMaterial) {
    const auto material = static_cast<std::int16_t>(nonPawnMaterial);
    if (material < 0) return 0;
    for (const BishopPhaseStep& step : bishopPhaseBonus) {
        if (material <= step.upToMaterial) return step.bonus;
    }
    return 0;
}

// What stays fixed while one position is scored.
struct EvalInput {
    const Position& pos;
    const PieceSets& pieces;
    const AttackSets& attacks;
    bool endgame;
    int bishopPhase;
};

// Returns the worth of the cheapest piece of `enemy` that attacks the square:
// pawn, then bishop or knight, rook, queen, and -1 for the king; 0 for none.
int cheapestAttacker(const AttackSets& attacks, Color enemy, Bitboard square) {
    const auto& kinds = attacks.byKind[enemy];
    if ((kinds[Pawn] & square) != 0) return pawnAttackerValue;
    if (((kinds[Bishop] | kinds[Knight]) & square) != 0) return minorAttackerValue;
    if ((kinds[Rook] & square) != 0) return rookAttackerValue;
    if ((kinds[Queen] & square) != 0) return queenAttackerValue;
    if ((kinds[King] & square) != 0) return kingAttackerValue;
    return 0;
}

// Returns the (negative) hanging-piece term of the piece on (file, row): its full
// value when a cheaper piece or the king attacks it, and half of it more when its
// attackers outnumber its defenders. Without any attacker it is 0.
int hangingTerm(const EvalInput& in, PieceCode code, Color own, int file, int row) {
    const Color enemy = otherColor(own);
    const PackedSquare sq = packSquare(file, row);
    const Bitboard square = bitOf(sq);
    const int value = in.pos.pieceValue[code];
    const int attacker = cheapestAttacker(in.attacks, enemy, square);
    int term = 0;
    if (value > attacker && pieceKind(code) != King && (attacker > 0 || attacker == -1)) {
        term -= value;
    }
    if (in.attacks.count(sq, own) < in.attacks.count(sq, enemy)) term -= value / 2;
    return term;
}

// [color][packed square]: a pawn's square value, less the penalty for a pawn still
// on its starting square (White: every file; Black: the d and e files).
constexpr std::array<std::array<std::int8_t, 64>, 3> pawnPlaceValues() {
    std::array<std::array<std::int8_t, 64>, 3> values{};
    for (const Color own : {Black, White}) {
        for (int sq = 0; sq < 64; ++sq) {
            const int file = squareFile(static_cast<PackedSquare>(sq));
            const int row = squareRow(static_cast<PackedSquare>(sq));
            const bool unmoved = own == White ? row == 7 : (row == 2 && (file == 4 || file == 5));
            values[own][static_cast<std::size_t>(sq)] = static_cast<std::int8_t>(
                ownSideValue(pawnSquareTable, own, file, row) - (unmoved ? unmovedPawnPenalty : 0));
        }
    }
    return values;
}
constexpr auto pawnPlaceValue = pawnPlaceValues();

// [color]: the starting squares where an unmoved pawn pays its penalty.
constexpr std::array<Bitboard, 3> unmovedPawnSquares = {0, bitOf(4, 2) | bitOf(5, 2),
                                                        0xFFULL << (8 * 6)};

// What the pawns of one side share: the files holding own and enemy pawns (bit f
// for file f), the squares where a pawn counts as guarded, the squares around the
// own king, and the unmoved pawns that something stands in front of.
struct PawnSide {
    unsigned ownFiles = 0;
    unsigned enemyFiles = 0;
    Bitboard guarded = 0;
    Bitboard nearKing = 0;
    Bitboard blockedUnmoved = 0;
};

// The files that hold a square of the set, as bit f for file f (1..8).
unsigned filesOf(Bitboard set) {
    set |= set >> 32;
    set |= set >> 16;
    set |= set >> 8;
    return static_cast<unsigned>(set & 0xFF) << 1;
}

PawnSide pawnSide(const EvalInput& in, Color own) {
    const Position& pos = in.pos;
    PawnSide side;
    side.ownFiles = filesOf(in.pieces.byKind[own][Pawn]);
    side.enemyFiles = filesOf(in.pieces.byKind[otherColor(own)][Pawn]);
    // Guarded: an own pawn attacks the pawn's square or the one in front of it
    // (on the last row there is none: the shift pushes it off the word).
    const Bitboard attacked = in.attacks.byKind[own][Pawn];
    side.guarded = attacked | (own == White ? attacked << 8 : attacked >> 8);
    const Bitboard blocked = own == White ? in.pieces.occupied << 8 : in.pieces.occupied >> 8;
    side.blockedUnmoved = unmovedPawnSquares[own] & blocked;
    const int kf = pos.kingFile[own];
    const int kr = pos.kingRow[own];
    if (onBoard(kf, kr)) {
        side.nearKing = kingReach[packSquare(kf, kr)];
    } else {
        for (int f = kf - 1; f <= kf + 1; ++f) {
            for (int r = kr - 1; r <= kr + 1; ++r) {
                if (onBoard(f, r)) side.nearKing |= bitOf(f, r);
            }
        }
    }
    return side;
}

// Returns the terms of a pawn: isolated or doubled, unguarded, its square, an
// unmoved pawn, a pawn near its king, and a passed pawn in the endgame.
int pawnTerms(const EvalInput& in, const PawnSide& side, Color own, int file, int row) {
    const PackedSquare sq = packSquare(file, row);
    const Bitboard square = bitOf(sq);
    int term = pawnPlaceValue[own][sq];

    // Isolated: no own pawn on either neighbouring file (bits 0 and 9 are never set).
    if ((side.ownFiles & ((1U << (file - 1)) | (1U << (file + 1)))) == 0) {
        term += isolatedPawnTable[file - 1];
    } else if (in.pos.pawnsOnFile[own][file] > 1) {
        term -= doubledPawnPenalty;
    }

    if ((side.guarded & square) == 0) {
        term += clampedEntry(pawnWeaknessTable, in.attacks.count(sq, otherColor(own)));
        if ((side.enemyFiles & (1U << file)) == 0) term -= weakPawnOpenFilePenalty;
    }
    if ((side.blockedUnmoved & square) != 0) term -= blockedUnmovedPawnPenalty;
    if ((side.nearKing & square) != 0) term += pawnNearKingBonus;

    if (in.endgame && pawnPathIsFree(in.pos, in.pieces, in.attacks, own, file, row)) {
        term += ownSideValue(passedPawnTable, own, file, row);
    }
    return term;
}

// Returns the terms of a knight: its square, enemy pieces close by, the pull of
// both kings, and an outpost no enemy pawn can drive it from.
int knightTerms(const EvalInput& in, Color own, int file, int row) {
    const Color enemy = otherColor(own);
    const Position& pos = in.pos;
    int term = squareValue(knightSquareTable, file, row);

    const int nearBonus = in.endgame ? knightNearEnemyEndgameBonus : knightNearEnemyBonus;
    term += nearBonus * squareCount(windowSet[packSquare(file, row)] & in.pieces.byColor[enemy]);

    term -= (std::abs(row - pos.kingRow[Black]) + std::abs(file - pos.kingFile[Black])) / 2;
    term -= (std::abs(row - pos.kingRow[White]) + std::abs(file - pos.kingFile[White])) / 2;

    if (knightPostIsSafe(in.pieces, own, file, row)) {
        term += in.endgame ? knightOutpostEndgameBonus : knightOutpostBonus;
    }
    return term;
}

// Returns the terms of a bishop but its mobility: the phase bonus, its square, and
// the squares around the enemy king that the own bishops see.
int bishopTerms(const EvalInput& in, Color own, int file, int row) {
    const Color enemy = otherColor(own);
    const Position& pos = in.pos;
    int term = in.bishopPhase;
    term += squareValue(bishopSquareTable, file, row);

    const int kf = pos.kingFile[enemy];
    const int kr = pos.kingRow[enemy];
    if (onBoard(kf, kr)) {
        const Bitboard seen = kingReach[packSquare(kf, kr)] & in.attacks.byKind[own][Bishop];
        term += bishopNearKingBonus * squareCount(seen);
    }
    return term;
}

// Returns the terms of a rook but its mobility: files without own or enemy pawns.
int rookTerms(const EvalInput& in, Color own, int file, int /*row*/) {
    const Position& pos = in.pos;
    int term = 0;
    if (pos.pawnsOnFile[own][file] == 0) term += rookNoOwnPawnBonus;
    if (pos.pawnsOnFile[otherColor(own)][file] == 0) term += rookNoEnemyPawnBonus;
    return term;
}

// Returns the terms of a king: its square, and in the middlegame its open files,
// its pawn shield and whether it has castled.
int kingTerms(const EvalInput& in, Color own, int file, int row) {
    const Position& pos = in.pos;
    if (in.endgame) {
        // In a pawn-only ending the king gets no square value.
        return pos.nonPawnMaterial > 0 ? squareValue(kingEndgameTable, file, row) : 0;
    }
    int term = squareValue(kingMiddlegameTable, file, row);

    const auto& ownPawns = pos.pawnsOnFile[own];
    const int cornerFile = file <= 4 ? 1 : 8;
    if (ownPawns[cornerFile] == 0 || ownPawns[file] == 0) term -= kingOpenFilePenalty;

    const Bitboard shield = shieldSet[own][packSquare(file, row)] & in.pieces.byKind[own][Pawn];
    if (shield == 0) term -= kingNoShieldPenalty;

    if (pos.hasCastled[own]) {
        term += castledBonus;
    } else if (!(file == 5 && row == (own == White ? 8 : 1))) {
        term -= uncastledKingPenalty;
    }
    return term;
}

// Adds up the terms of the pieces on the squares of a set; each piece's share is
// added to the breakdown when there is one, under the piece's index in the list.
template <typename Terms>
int sumOver(Bitboard set, const Position& pos, std::array<std::int32_t, 33>* parts, Terms terms) {
    int sum = 0;
    for (; set != 0; set &= set - 1) {
        const auto sq = static_cast<PackedSquare>(std::countr_zero(set));
        const int term = terms(squareFile(sq), squareRow(sq));
        sum += term;
        if (parts != nullptr) (*parts)[pos.squareIndex[sq]] += term;
    }
    return sum;
}

// The positional terms of the pieces of one side (the queen has none) but the
// mobility of its bishops and rooks.
int sideTerms(const EvalInput& in, Color own, std::array<std::int32_t, 33>* parts) {
    const auto& kinds = in.pieces.byKind[own];
    const Position& pos = in.pos;
    const auto with = [&](auto terms) {
        return [&in, own, terms](int file, int row) { return terms(in, own, file, row); };
    };
    int sum = 0;
    if (kinds[Pawn] != 0) {
        const PawnSide side = pawnSide(in, own);
        sum += sumOver(kinds[Pawn], pos, parts, [&in, &side, own](int file, int row) {
            return pawnTerms(in, side, own, file, row);
        });
    }
    return sum + sumOver(kinds[Rook], pos, parts, with(rookTerms)) +
           sumOver(kinds[Bishop], pos, parts, with(bishopTerms)) +
           sumOver(kinds[Knight], pos, parts, with(knightTerms)) +
           sumOver(kinds[King], pos, parts, with(kingTerms));
}

// The mobility terms of the bishops and rooks of one side: the moves the last
// generations counted from their squares.
int mobilityTerms(const PieceSets& pieces, const MobilityCounts& mobility, Color own,
                  const Position& pos, std::array<std::int32_t, 33>* parts) {
    const auto& kinds = pieces.byKind[own];
    return sumOver(kinds[Bishop], pos, parts,
                   [&mobility](int file, int row) {
                       return clampedEntry(bishopMobilityTable, mobility[file][row]);
                   }) +
           sumOver(kinds[Rook], pos, parts, [&mobility](int file, int row) {
               return clampedEntry(rookMobilityTable, mobility[file][row]);
           });
}

// The material of one side: the value of every piece, kings included.
std::int32_t sideMaterial(const Position& pos, const PieceSets& pieces, Color own) {
    std::int32_t material = 0;
    for (const PieceKind kind : {Pawn, Rook, Bishop, Knight, Queen, King}) {
        // Most kinds have one or two pieces: counted one by one.
        const int value = pos.pieceValue[makePiece(kind, own)];
        for (Bitboard set = pieces.byKind[own][kind]; set != 0; set &= set - 1) material += value;
    }
    return material;
}

}  // namespace

std::int32_t evaluate(const Position& pos, const MobilityCounts& mobility, bool repetitionDraw,
                      EvalBreakdown* breakdown) {
    PieceSets pieces;
    buildPieceSets(pos, pieces);
    AttackSets attacks;
    buildAttackSets(pieces, attacks);
    return evaluate(pos, pieces, attacks, mobility, repetitionDraw, breakdown);
}

std::int32_t evaluate(const Position& pos, const PieceSets& pieces, const AttackSets& attacks,
                      const MobilityCounts& mobility, bool repetitionDraw,
                      EvalBreakdown* breakdown) {
    // In this order: the first part clears the breakdown.
    const std::int32_t position = scoreWithoutMobility(pos, pieces, attacks, breakdown);
    const std::int32_t score = position + mobilityScore(pos, pieces, mobility, breakdown);
    if (breakdown != nullptr) breakdown->repetitionDraw = repetitionDraw;
    return repetitionDraw ? 0 : score;
}

std::int32_t scoreWithoutMobility(const Position& pos, const PieceSets& pieces,
                                  const AttackSets& attacks, EvalBreakdown* breakdown) {
    const EvalInput in{pos, pieces, attacks, pos.nonPawnMaterial < endgameMaterialLimit,
                       bishopPhaseTerm(pos.nonPawnMaterial)};

    const Color me = pos.sideToMove;
    // The side that has just moved: its pieces may hang, those the enemy attacks.
    const Color exposed = otherColor(me);

    if (breakdown != nullptr) *breakdown = EvalBreakdown{};
    auto* hangingParts = breakdown != nullptr ? &breakdown->hanging : nullptr;
    auto* positionalParts = breakdown != nullptr ? &breakdown->positional : nullptr;

    const Bitboard underAttack = pieces.byColor[exposed] & attacks.any[me];
    const std::int32_t hanging = sumOver(underAttack, pos, hangingParts, [&](int file, int row) {
        return hangingTerm(in, pos.board[file][row], exposed, file, row);
    });
    std::array<std::int32_t, 3> material{};
    material[me] = sideMaterial(pos, pieces, me);
    material[exposed] = sideMaterial(pos, pieces, exposed);
    const std::int32_t ownScore = sideTerms(in, me, positionalParts) + material[me];
    const std::int32_t otherScore =
        sideTerms(in, exposed, positionalParts) + hanging + material[exposed];

    if (breakdown != nullptr) {
        breakdown->whiteMaterial = material[White];
        breakdown->blackMaterial = material[Black];
        breakdown->endgame = in.endgame;
    }
    return ownScore - otherScore;
}

std::int32_t mobilityScore(const Position& pos, const PieceSets& pieces,
                           const MobilityCounts& mobility, EvalBreakdown* breakdown) {
    auto* parts = breakdown != nullptr ? &breakdown->positional : nullptr;
    const Color me = pos.sideToMove;
    return mobilityTerms(pieces, mobility, me, pos, parts) -
           mobilityTerms(pieces, mobility, otherColor(me), pos, parts);
}

}  // namespace vantrell
