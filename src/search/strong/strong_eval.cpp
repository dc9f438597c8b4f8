#include "search/strong/strong_eval.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <vector>

namespace vantrell {

namespace {

using Table = std::array<std::int16_t, 64>;

// Piece values and square tables, each for the middlegame and the endgame: the
// Texel-tuned numbers Ronald Friederich published for his engine PeSTO (chess
// programming wiki, "PeSTO's Evaluation Function"). Only the numbers are taken.
// Each table is drawn from White's side, rank 8 on top and file a on the left:
// the order of the packed squares (a8 is 0), so White reads entry sq and Black
// the entry of the square mirrored across the middle rows (sq ^ 56).

constexpr Table pawnMg = {
    0,   0,  0,   0,   0,   0,  0,  0,   98,  134, 61, 95,  68, 126, 34, -11,
    -6,  7,  26,  31,  65,  56, 25, -20, -14, 13,  6,  21,  23, 12,  17, -23,
    -27, -2, -5,  12,  17,  6,  10, -25, -26, -4,  -4, -10, 3,  3,   33, -12,
    -35, -1, -20, -23, -15, 24, 38, -22, 0,   0,   0,  0,   0,  0,   0,  0,
};
constexpr Table pawnEg = {
    0,  0,  0,  0,  0,  0, 0,  0,  178, 173, 158, 134, 147, 132, 165, 187, 94, 100, 85, 67, 56, 53,
    82, 84, 32, 24, 13, 5, -2, 4,  17,  17,  13,  9,   -3,  -7,  -7,  -8,  3,  -1,  4,  7,  -6, 1,
    0,  -5, -1, -8, 13, 8, 8,  10, 13,  0,   2,   -7,  0,   0,   0,   0,   0,  0,   0,  0,
};
constexpr Table knightMg = {
    -167, -89, -34, -49, 61, -97, -15, -107, -73,  -41, 72,  36,  23,  62,  7,   -17,
    -47,  60,  37,  65,  84, 129, 73,  44,   -9,   17,  19,  53,  37,  69,  18,  22,
    -13,  4,   16,  13,  28, 19,  21,  -8,   -23,  -9,  12,  10,  19,  17,  25,  -16,
    -29,  -53, -12, -3,  -1, 18,  -14, -19,  -105, -21, -58, -33, -17, -28, -19, -23,
};
constexpr Table knightEg = {
    -58, -38, -13, -28, -31, -27, -63, -99, -25, -8,  -25, -2,  -9,  -25, -24, -52,
    -24, -20, 10,  9,   -1,  -9,  -19, -41, -17, 3,   22,  22,  22,  11,  8,   -18,
    -18, -6,  16,  25,  16,  17,  4,   -18, -23, -3,  -1,  15,  10,  -3,  -20, -22,
    -42, -20, -10, -5,  -2,  -20, -23, -44, -29, -51, -23, -15, -22, -18, -50, -64,
};
constexpr Table bishopMg = {
    -29, 4,  -82, -37, -25, -42, 7,  -8, -26, 16, -18, -13, 30,  59,  18,  -47,
    -16, 37, 43,  40,  35,  50,  37, -2, -4,  5,  19,  50,  37,  37,  7,   -2,
    -6,  13, 13,  26,  34,  12,  10, 4,  0,   15, 15,  15,  14,  27,  18,  10,
    4,   15, 16,  0,   7,   21,  33, 1,  -33, -3, -14, -21, -13, -12, -39, -21,
};
constexpr Table bishopEg = {
    -14, -21, -11, -8, -7, -9, -17, -24, -8,  -4, 7,   -12, -3, -13, -4, -14,
    2,   -8,  0,   -1, -2, 6,  0,   4,   -3,  9,  12,  9,   14, 10,  3,  2,
    -6,  3,   13,  19, 7,  10, -3,  -9,  -12, -3, 8,   10,  13, 3,   -7, -15,
    -14, -18, -7,  -1, 4,  -9, -15, -27, -23, -9, -23, -5,  -9, -16, -5, -17,
};
constexpr Table rookMg = {
    32,  42,  32,  51, 63, 9,  31, 43,  27,  32,  58,  62,  80, 67, 26,  44,
    -5,  19,  26,  36, 17, 45, 61, 16,  -24, -11, 7,   26,  24, 35, -8,  -20,
    -36, -26, -12, -1, 9,  -7, 6,  -23, -45, -25, -16, -17, 3,  0,  -5,  -33,
    -44, -16, -20, -9, -1, 11, -6, -71, -19, -13, 1,   17,  16, 7,  -37, -26,
};
constexpr Table rookEg = {
    13, 10,  18, 15,  12, 12, 8, 5, 11, 13, 13,  11, -3, 3, 8,  3,  7,  7,   7,  5,   4,  -3,
    -5, -3,  4,  3,   13, 1,  2, 1, -1, 2,  3,   5,  8,  4, -5, -6, -8, -11, -4, 0,   -5, -1,
    -7, -12, -8, -16, -6, -6, 0, 2, -9, -9, -11, -3, -9, 2, 3,  -1, -5, -13, 4,  -20,
};
constexpr Table queenMg = {
    -28, 0,   29, 12,  59, 44, 43, 45, -24, -39, -5,  1,   -16, 57,  28,  54,
    -13, -17, 7,  8,   29, 56, 47, 57, -27, -27, -16, -16, -1,  17,  -2,  1,
    -9,  -26, -9, -10, -2, -4, 3,  -3, -14, 2,   -11, -2,  -5,  2,   14,  5,
    -35, -8,  11, 2,   8,  15, -3, 1,  -1,  -18, -9,  10,  -15, -25, -31, -50,
};
constexpr Table queenEg = {
    -9,  22,  22,  27,  27,  19,  10,  20,  -17, 20,  32,  41,  58, 25,  30,  0,
    -20, 6,   9,   49,  47,  35,  19,  9,   3,   22,  24,  45,  57, 40,  57,  36,
    -18, 28,  19,  47,  31,  34,  39,  23,  -16, -27, 15,  6,   9,  17,  10,  5,
    -22, -23, -30, -16, -16, -23, -36, -32, -33, -28, -22, -43, -5, -32, -20, -41,
};
constexpr Table kingMg = {
    -65, 23, 16,  -15, -56, -34, 2,   13,  29,  -1,  -20, -7,  -8,  -4,  -38, -29,
    -9,  24, 2,   -16, -20, 6,   22,  -22, -17, -20, -12, -27, -30, -25, -14, -36,
    -49, -1, -27, -39, -46, -44, -33, -51, -14, -14, -22, -46, -44, -30, -15, -27,
    1,   7,  -8,  -64, -43, -16, 9,   8,   -15, 36,  12,  -54, 8,   -28, 24,  14,
};
constexpr Table kingEg = {
    -74, -35, -18, -18, -11, 15, 4,  -17, -12, 17,  14,  17,  17,  38,  23,  11,
    10,  17,  23,  15,  20,  45, 44, 13,  -8,  22,  24,  27,  26,  33,  26,  3,
    -18, -4,  21,  24,  27,  23, 9,  -11, -19, -3,  11,  21,  23,  16,  7,   -9,
    -27, -11, 4,   13,  14,  4,  -5, -17, -53, -34, -21, -11, -28, -14, -24, -43,
};

// Indexed by PieceKind (pawn, rook, bishop, knight, queen, king).
constexpr std::array<int, 7> valueMg = {0, 82, 477, 365, 337, 1025, 0};
constexpr std::array<int, 7> valueEg = {0, 94, 512, 297, 281, 936, 0};
constexpr std::array<const Table*, 7> tablesMg = {nullptr,   &pawnMg,  &rookMg, &bishopMg,
                                                  &knightMg, &queenMg, &kingMg};
constexpr std::array<const Table*, 7> tablesEg = {nullptr,   &pawnEg,  &rookEg, &bishopEg,
                                                  &knightEg, &queenEg, &kingEg};
// How much of the middlegame the pieces stand for: 24 with all of them on (a
// knight or a bishop 1, a rook 2, a queen 4).
constexpr int fullPhase = 24;

// Value and square together: [color][kind][packed square].
struct PlacedValues {
    std::array<std::array<std::array<std::int16_t, 64>, 7>, 3> mg{};
    std::array<std::array<std::array<std::int16_t, 64>, 7>, 3> eg{};
};

constexpr PlacedValues makePlacedValues() {
    PlacedValues v;
    for (std::size_t kind = Pawn; kind <= King; ++kind) {
        for (std::size_t sq = 0; sq < 64; ++sq) {
            v.mg[White][kind][sq] =
                static_cast<std::int16_t>(valueMg[kind] + (*tablesMg[kind])[sq]);
            v.eg[White][kind][sq] =
                static_cast<std::int16_t>(valueEg[kind] + (*tablesEg[kind])[sq]);
            v.mg[Black][kind][sq] =
                static_cast<std::int16_t>(valueMg[kind] + (*tablesMg[kind])[sq ^ 56]);
            v.eg[Black][kind][sq] =
                static_cast<std::int16_t>(valueEg[kind] + (*tablesEg[kind])[sq ^ 56]);
        }
    }
    return v;
}
constexpr PlacedValues placed = makePlacedValues();

// --- the other terms, (middlegame, endgame) ---

// Mobility: per square reached that no own piece holds and no enemy pawn guards,
// counted from a typical number of squares.
constexpr int knightMobility = 4, knightMobilityBase = 4;
constexpr int bishopMobility = 5, bishopMobilityBase = 6;
constexpr int rookMobilityMg = 2, rookMobilityEg = 4, rookMobilityBase = 7;
constexpr int queenMobilityMg = 1, queenMobilityEg = 2, queenMobilityBase = 13;

constexpr int bishopPairMg = 30, bishopPairEg = 50;
constexpr int rookOpenFileMg = 25, rookOpenFileEg = 10;
constexpr int rookHalfOpenFileMg = 12, rookHalfOpenFileEg = 6;
constexpr int rookSeventhMg = 20, rookSeventhEg = 30;

constexpr int doubledPawnMg = 8, doubledPawnEg = 18;
constexpr int isolatedPawnMg = 10, isolatedPawnEg = 14;
constexpr int guardedPawnMg = 5, guardedPawnEg = 7;

// A passed pawn by its rank seen from its own side (2 to 7), and more when
// nothing stands on its way.
// (The square tables already pay for advanced pawns; these add what being
// passed is worth.)
constexpr std::array<int, 9> passedMg = {0, 0, 0, 5, 10, 15, 25, 40, 0};
constexpr std::array<int, 9> passedEg = {0, 0, 5, 10, 20, 35, 60, 100, 0};
constexpr std::array<int, 9> freePathEg = {0, 0, 0, 5, 10, 20, 30, 50, 0};
// A passed pawn no piece can stop: the enemy has only its king (and pawns), and
// the king is outside the pawn's square.
constexpr int unstoppablePawnEg = 550;

// King safety, middlegame only.
constexpr int shieldNearMg = 12, shieldFarMg = 6;
constexpr int kingFileOwnOpenMg = 14, kingFileOpenMg = 8;
// Attack weight per square of the enemy king's zone a piece reaches.
constexpr std::array<int, 7> kingAttackWeight = {0, 0, 3, 2, 2, 5, 0};
constexpr int kingDangerCap = 500;

constexpr int tempoBonus = 10;

// --- square sets ---

constexpr Bitboard fileA = 0x0101010101010101ULL;
constexpr Bitboard fileH = fileA << 7;

constexpr Bitboard fileSet(int file) {
    return fileA << (file - 1);
}
constexpr Bitboard rowSet(int row) {
    return Bitboard{0xFF} << (8 * (row - 1));
}

// The rank of a square as seen from a side: 1 is its back rank, 8 its last.
// White's pawns move towards row 1.
constexpr int relativeRank(Color c, int sq) {
    return c == White ? 8 - (sq >> 3) : (sq >> 3) + 1;
}

struct PawnMasks {
    // [color][packed square]
    std::array<std::array<Bitboard, 64>, 3> ahead{};       // the same file, in front
    std::array<std::array<Bitboard, 64>, 3> passedSpan{};  // that and the files beside
    std::array<std::array<Bitboard, 64>, 3> shieldNear{};  // the three squares in front
    std::array<std::array<Bitboard, 64>, 3> shieldFar{};   // the three squares after those
    std::array<Bitboard, 10> besideFiles{};                // [file]
};

constexpr PawnMasks makePawnMasks() {
    PawnMasks m;
    for (int file = 1; file <= 8; ++file) {
        if (file > 1) m.besideFiles[static_cast<std::size_t>(file)] |= fileSet(file - 1);
        if (file < 8) m.besideFiles[static_cast<std::size_t>(file)] |= fileSet(file + 1);
    }
    for (const Color c : {Black, White}) {
        const int step = c == White ? -1 : 1;
        for (int sq = 0; sq < 64; ++sq) {
            const int file = squareFile(static_cast<PackedSquare>(sq));
            const int row = squareRow(static_cast<PackedSquare>(sq));
            const auto s = static_cast<std::size_t>(sq);
            for (int r = row + step; r >= 1 && r <= 8; r += step) {
                m.ahead[c][s] |= bitOf(file, r);
                for (int f = file - 1; f <= file + 1; ++f) {
                    if (onBoard(f, r)) m.passedSpan[c][s] |= bitOf(f, r);
                }
            }
            for (int f = file - 1; f <= file + 1; ++f) {
                if (onBoard(f, row + step)) m.shieldNear[c][s] |= bitOf(f, row + step);
                if (onBoard(f, row + 2 * step)) m.shieldFar[c][s] |= bitOf(f, row + 2 * step);
            }
        }
    }
    return m;
}
constexpr PawnMasks pawnMasks = makePawnMasks();

// The king moves between two squares.
constexpr std::array<std::array<std::uint8_t, 64>, 64> makeDistances() {
    std::array<std::array<std::uint8_t, 64>, 64> d{};
    for (int a = 0; a < 64; ++a) {
        for (int b = 0; b < 64; ++b) {
            const int df = (a & 7) > (b & 7) ? (a & 7) - (b & 7) : (b & 7) - (a & 7);
            const int dr = (a >> 3) > (b >> 3) ? (a >> 3) - (b >> 3) : (b >> 3) - (a >> 3);
            d[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] =
                static_cast<std::uint8_t>(df > dr ? df : dr);
        }
    }
    return d;
}
constexpr auto distances = makeDistances();

int distance(int a, int b) {
    return distances[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
}

// How far a square lies from the four centre squares, 0 to 6.
constexpr int centreDistance(int sq) {
    const int f = sq & 7;
    const int r = sq >> 3;
    return std::max(3 - f, f - 4) + std::max(3 - r, r - 4);
}

Bitboard pawnAttacks(Bitboard pawns, Color c) {
    if (c == White) return ((pawns & ~fileA) >> 9) | ((pawns & ~fileH) >> 7);
    return ((pawns & ~fileA) << 7) | ((pawns & ~fileH) << 9);
}

int lowestSquare(Bitboard set) {
    return std::countr_zero(set);
}

// The reach of rooks and bishops by multiplication: the squares that can block a
// slider on a square (its rays without their last squares), taken from the
// occupied squares and multiplied by a number found for that square, give in
// their top bits an index into the square's own part of a table that holds the
// reach for every way of filling those squares. A number is taken only when
// every filling of the blocking squares finds its own reach, as rookReach and
// bishopReach give it.
// The numbers below were found by that search (from a fixed seed) and are tried
// first, so filling the table costs only the check; should one fail, the search
// goes on.
constexpr std::array<Bitboard, 64> rookFactors = {
    0xA380002940008490ULL, 0x0540200010004000ULL, 0x4080200008100080ULL, 0x0D0004100008A102ULL,
    0x4600080410204200ULL, 0x0100080100040002ULL, 0x0200441108109200ULL, 0x8200002E00490084ULL,
    0x2C60800880204000ULL, 0x0100402000401000ULL, 0x4181002000401100ULL, 0x1002801002800803ULL,
    0x0006001008200600ULL, 0x0002808004000200ULL, 0x1022000402000108ULL, 0x05A6000090410402ULL,
    0x0040808000204008ULL, 0x40300A4003412001ULL, 0x0000808010002002ULL, 0x4009010008100023ULL,
    0x0408010004090010ULL, 0x8001010004000208ULL, 0x1400040082281910ULL, 0x4080060000886504ULL,
    0x00C7400080012080ULL, 0x0002002200410080ULL, 0x10A0002300110242ULL, 0x5080080080100084ULL,
    0x0120440280080080ULL, 0x2004004040020100ULL, 0x0489100400124821ULL, 0x0180011200008064ULL,
    0x0040008020800051ULL, 0x6820002081804000ULL, 0x4400200011004100ULL, 0x300448C202001220ULL,
    0x0A40180082801400ULL, 0x2001000823000400ULL, 0xC012000102008804ULL, 0x02401400A20006C1ULL,
    0xC142209540008000ULL, 0x5000810040110020ULL, 0x0040422001030010ULL, 0x0410001008008080ULL,
    0x0041001008030004ULL, 0x050A001104020008ULL, 0x0100016810840002ULL, 0x8000018863060004ULL,
    0x42C0800040002280ULL, 0x4C0C408202230600ULL, 0x0000821000200280ULL, 0x00A0100021020900ULL,
    0x0080080080040080ULL, 0x0008040080020080ULL, 0x0000121810810400ULL, 0x0481000082004100ULL,
    0x2000C2E102188001ULL, 0x10C0004081001029ULL, 0x0400428011082202ULL, 0x841200C02104100AULL,
    0x0201000208000411ULL, 0x8005000804008201ULL, 0x0080480210900104ULL, 0x0040028058240102ULL,
};
constexpr std::array<Bitboard, 64> bishopFactors = {
    0x8870040808202020ULL, 0x9004014802089000ULL, 0x00044406A2000540ULL, 0x0288208020900000ULL,
    0x0001104008000100ULL, 0x1084442004000040ULL, 0x8002110402400000ULL, 0x4402002A080C1401ULL,
    0x2000408401042910ULL, 0x0800840104440489ULL, 0x021441020A204090ULL, 0x2084820A02000010ULL,
    0x080004050408B000ULL, 0x5080020A10060010ULL, 0x0000208090101001ULL, 0x8002A20211411800ULL,
    0x0440011284080080ULL, 0x0088060488409404ULL, 0x00180104444C0080ULL, 0x0308001082004402ULL,
    0x1014000084A00010ULL, 0x0001808808014804ULL, 0x0209000048080400ULL, 0x004021104D041008ULL,
    0x2010880084281024ULL, 0x2090080004812402ULL, 0x4028080001204100ULL, 0x02008080C8020002ULL,
    0x0201020004008400ULL, 0x0004888081006010ULL, 0x100104020108C800ULL, 0x4000488102C22808ULL,
    0x0101084000208400ULL, 0x0808090518105400ULL, 0x0000104408080808ULL, 0x1020200901200900ULL,
    0x1004010010040040ULL, 0x1020248080030800ULL, 0x4011821206040108ULL, 0xAC01421600002100ULL,
    0x8000846008902000ULL, 0x4010480404011010ULL, 0x001E001044004810ULL, 0x0200050145020800ULL,
    0x4005480900480400ULL, 0x0020010202000022ULL, 0x23A12404B0800A00ULL, 0x0404015042010100ULL,
    0x0011008210400800ULL, 0x0491054242201C10ULL, 0x2004102108080087ULL, 0x0010408084040044ULL,
    0x200090100A062400ULL, 0x4058840448220988ULL, 0x044110020A304802ULL, 0x0408300082004100ULL,
    0x2002020061041000ULL, 0x0400410888040220ULL, 0x008421028C108803ULL, 0x8000000000AA0800ULL,
    0x0000000004050410ULL, 0x8624014002942440ULL, 0x002040100200A100ULL, 0x0020044408940110ULL,
};

struct SliderSquare {
    Bitboard blockers = 0;
    Bitboard factor = 0;
    std::uint32_t offset = 0;
    int shift = 0;
};

// The squares that can block a slider whose rays are firstRay to firstRay + 3.
constexpr Bitboard blockersOf(std::size_t sq, int firstRay) {
    Bitboard blockers = 0;
    for (int d = firstRay; d < firstRay + 4; ++d) {
        const Bitboard ray = attack_sets_detail::rayReach[sq][static_cast<std::size_t>(d)];
        if (ray == 0) continue;
        const Bitboard last = attack_sets_detail::rayRunsUp(d)
                                  ? Bitboard{1} << (63 - std::countl_zero(ray))
                                  : ray & (0 - ray);
        blockers |= ray & ~last;
    }
    return blockers;
}

// The size of the table: a part for every square and kind of slider.
constexpr std::size_t sliderEntries() {
    std::size_t entries = 0;
    for (std::size_t sq = 0; sq < 64; ++sq) {
        entries += std::size_t{1} << std::popcount(blockersOf(sq, 0));
        entries += std::size_t{1} << std::popcount(blockersOf(sq, 4));
    }
    return entries;
}

class SliderTables {
  public:
    SliderTables() {
        fill(rook_, 0, rookFactors,
             [](PackedSquare sq, Bitboard occupied) { return rookReach(sq, occupied); });
        fill(bishop_, 4, bishopFactors,
             [](PackedSquare sq, Bitboard occupied) { return bishopReach(sq, occupied); });
    }

    Bitboard rookFrom(std::size_t sq, Bitboard occupied) const {
        return lookUp(rook_[sq], occupied);
    }
    Bitboard bishopFrom(std::size_t sq, Bitboard occupied) const {
        return lookUp(bishop_[sq], occupied);
    }

  private:
    Bitboard lookUp(const SliderSquare& s, Bitboard occupied) const {
        return reach_[s.offset + (((occupied & s.blockers) * s.factor) >> s.shift)];
    }

    template <typename ReachOf>
    void fill(std::array<SliderSquare, 64>& squares, int firstRay,
              const std::array<Bitboard, 64>& factors, ReachOf reachOf);

    std::array<SliderSquare, 64> rook_{};
    std::array<SliderSquare, 64> bishop_{};
    std::array<Bitboard, sliderEntries()> reach_{};
    std::uint32_t used_ = 0;
};

template <typename ReachOf>
void SliderTables::fill(std::array<SliderSquare, 64>& squares, int firstRay,
                        const std::array<Bitboard, 64>& factors, ReachOf reachOf) {
    std::uint64_t seed = 0x5EED'0F'5117'DE75ULL + static_cast<std::uint64_t>(firstRay);
    const auto random = [&seed] {
        std::uint64_t z = (seed += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    };
    std::vector<Bitboard> fillings;
    std::vector<Bitboard> reaches;
    std::vector<std::uint32_t> taken;
    std::uint32_t attempt = 0;
    for (std::size_t sq = 0; sq < 64; ++sq) {
        SliderSquare& s = squares[sq];
        s.blockers = blockersOf(sq, firstRay);
        const int bits = std::popcount(s.blockers);
        const std::size_t size = std::size_t{1} << bits;
        s.shift = 64 - bits;
        s.offset = used_;
        used_ += static_cast<std::uint32_t>(size);
        fillings.clear();
        reaches.clear();
        Bitboard filling = 0;
        do {
            fillings.push_back(filling);
            reaches.push_back(reachOf(static_cast<PackedSquare>(sq), filling));
            filling = (filling - s.blockers) & s.blockers;
        } while (filling != 0);
        taken.assign(size, 0);
        const auto fits = [&] {
            if (std::popcount((s.blockers * s.factor) >> 56) < 6) return false;
            ++attempt;
            for (std::size_t i = 0; i < fillings.size(); ++i) {
                const auto index = static_cast<std::size_t>((fillings[i] * s.factor) >> s.shift);
                Bitboard& slot = reach_[s.offset + index];
                if (taken[index] != attempt) {
                    taken[index] = attempt;
                    slot = reaches[i];
                } else if (slot != reaches[i]) {
                    return false;
                }
            }
            return true;
        };
        s.factor = factors[sq];
        while (!fits()) s.factor = random() & random() & random();
    }
}

// Filled at the first evaluation, so that programs and modes that never use the
// strong style do not fill it at start-up.
const SliderTables& sliderTables() {
    static const SliderTables tables;
    return tables;
}

// Where the pieces stand and what the pawns guard, shared by every term.
struct Scene {
    const PieceSets& pieces;
    Color toMove;
    std::array<int, 3> king{};
    std::array<Bitboard, 3> pawnGuard{};
    std::array<int, 3> minorsAndMajors{};  // material without pawns, in pawns (3, 3, 5, 9)
};

// The terms of one side, added up apart for the two phases.
struct Sums {
    int mg = 0;
    int eg = 0;
    int kingAttackUnits = 0;  // against this side's king
    int kingAttackers = 0;
    int unstoppable = 99;  // moves of its quickest unstoppable pawn
};

void addPieces(const Scene& b, Color c, std::array<Sums, 3>& sums) {
    const Color them = otherColor(c);
    const PieceSets& pieces = b.pieces;
    const auto& kinds = pieces.byKind[c];
    const auto& mgValues = placed.mg[c];
    const auto& egValues = placed.eg[c];
    // Added up in locals, apart from the sums, and handed over at the end.
    int mg = 0;
    int eg = 0;
    int attackers = 0;  // of the enemy king
    int attackUnits = 0;
    const Bitboard area = ~pieces.byColor[c] & ~b.pawnGuard[them];
    const int enemyKing = b.king[them];
    const Bitboard enemyZone = kingReach[static_cast<std::size_t>(enemyKing)] |
                               bitOf(static_cast<PackedSquare>(enemyKing));
    const Bitboard occupied = pieces.occupied;
    const SliderTables& sliders = sliderTables();

    // Each piece's value and square (the pawns' are in the pawn table's entry),
    // with the mobility of those that have one.
    const auto place = [&](int kind, std::size_t sq) {
        mg += mgValues[static_cast<std::size_t>(kind)][sq];
        eg += egValues[static_cast<std::size_t>(kind)][sq];
    };
    const auto reached = [&](Bitboard reach, int kind) {
        const Bitboard hits = reach & enemyZone;
        if (hits != 0) {
            ++attackers;
            attackUnits += kingAttackWeight[static_cast<std::size_t>(kind)] * squareCount(hits);
        }
        return squareCount(reach & area);
    };

    for (Bitboard set = kinds[King]; set != 0; set &= set - 1) {
        place(King, static_cast<std::size_t>(std::countr_zero(set)));
    }
    for (Bitboard set = kinds[Knight]; set != 0; set &= set - 1) {
        const auto sq = static_cast<PackedSquare>(std::countr_zero(set));
        place(Knight, sq);
        const int mobility = reached(knightReach[sq], Knight) - knightMobilityBase;
        mg += knightMobility * mobility;
        eg += knightMobility * mobility;
    }
    for (Bitboard set = kinds[Bishop]; set != 0; set &= set - 1) {
        const auto sq = static_cast<PackedSquare>(std::countr_zero(set));
        place(Bishop, sq);
        const int mobility = reached(sliders.bishopFrom(sq, occupied), Bishop) - bishopMobilityBase;
        mg += bishopMobility * mobility;
        eg += bishopMobility * mobility;
    }
    if ((kinds[Bishop] & (kinds[Bishop] - 1)) != 0) {
        mg += bishopPairMg;
        eg += bishopPairEg;
    }
    const Bitboard ownPawns = kinds[Pawn];
    const Bitboard enemyPawns = pieces.byKind[them][Pawn];
    const int seventhRow = c == White ? 2 : 7;
    const bool seventhMatters =
        (enemyPawns & rowSet(seventhRow)) != 0 || relativeRank(c, enemyKing) == 8;
    for (Bitboard set = kinds[Rook]; set != 0; set &= set - 1) {
        const auto sq = static_cast<PackedSquare>(std::countr_zero(set));
        place(Rook, sq);
        const int mobility = reached(sliders.rookFrom(sq, occupied), Rook) - rookMobilityBase;
        mg += rookMobilityMg * mobility;
        eg += rookMobilityEg * mobility;
        const Bitboard file = fileSet(squareFile(sq));
        if ((file & ownPawns) == 0) {
            if ((file & enemyPawns) == 0) {
                mg += rookOpenFileMg;
                eg += rookOpenFileEg;
            } else {
                mg += rookHalfOpenFileMg;
                eg += rookHalfOpenFileEg;
            }
        }
        if (squareRow(sq) == seventhRow && seventhMatters) {
            mg += rookSeventhMg;
            eg += rookSeventhEg;
        }
    }
    for (Bitboard set = kinds[Queen]; set != 0; set &= set - 1) {
        const auto sq = static_cast<PackedSquare>(std::countr_zero(set));
        place(Queen, sq);
        const Bitboard reach = sliders.rookFrom(sq, occupied) | sliders.bishopFrom(sq, occupied);
        const int mobility = reached(reach, Queen) - queenMobilityBase;
        mg += queenMobilityMg * mobility;
        eg += queenMobilityEg * mobility;
    }
    sums[c].mg += mg;
    sums[c].eg += eg;
    sums[them].kingAttackers += attackers;
    sums[them].kingAttackUnits += attackUnits;
}

// The pawns' own terms for one side, into its part of the entry: their value and
// squares, guarded, doubled and isolated pawns, and the passed pawns by their rank.
void addPawnFormation(Color c, Bitboard own, Bitboard enemy, int& mg, int& eg, Bitboard& passed) {
    for (Bitboard set = own; set != 0; set &= set - 1) {
        const auto sq = static_cast<std::size_t>(std::countr_zero(set));
        mg += placed.mg[c][Pawn][sq];
        eg += placed.eg[c][Pawn][sq];
    }
    const int guarded = squareCount(own & pawnAttacks(own, c));
    mg += guardedPawnMg * guarded;
    eg += guardedPawnEg * guarded;
    passed = 0;
    for (Bitboard set = own; set != 0; set &= set - 1) {
        const int sq = lowestSquare(set);
        const auto s64 = static_cast<std::size_t>(sq);
        const int file = (sq & 7) + 1;
        const bool behindOwn = (pawnMasks.ahead[c][s64] & own) != 0;
        if (behindOwn) {
            mg -= doubledPawnMg;
            eg -= doubledPawnEg;
        }
        if ((pawnMasks.besideFiles[static_cast<std::size_t>(file)] & own) == 0) {
            mg -= isolatedPawnMg;
            eg -= isolatedPawnEg;
        }
        if (behindOwn || (pawnMasks.passedSpan[c][s64] & enemy) != 0) continue;
        passed |= Bitboard{1} << sq;
        const auto r = static_cast<std::size_t>(relativeRank(c, sq));
        mg += passedMg[r];
        eg += passedEg[r];
    }
}

// What the passed pawns are worth beyond their rank: the kings' distance, a free
// path, and the rule of the square.
void addPassedPawns(const Scene& b, Color c, Bitboard passed, Sums& s) {
    const Color them = otherColor(c);
    const Bitboard occupied = b.pieces.occupied;
    const bool enemyHasOnlyPawns = b.minorsAndMajors[them] == 0;
    for (Bitboard set = passed; set != 0; set &= set - 1) {
        const int sq = lowestSquare(set);
        const int rank = relativeRank(c, sq);
        const auto r = static_cast<std::size_t>(rank);
        const int front = c == White ? sq - 8 : sq + 8;
        if (rank >= 4) {
            // The kings' distance to the square in front: the enemy's far, ours near.
            const int weight = rank - 3;
            s.eg += (5 * distance(b.king[them], front) - 2 * distance(b.king[c], front)) * weight;
        }
        const bool pathFree = (pawnMasks.ahead[c][static_cast<std::size_t>(sq)] & occupied) == 0;
        if (pathFree) s.eg += freePathEg[r];
        if (pathFree && enemyHasOnlyPawns) {
            // The rule of the square: the king cannot catch the pawn.
            const int promotion = c == White ? (sq & 7) : 56 + (sq & 7);
            const int movesToGo = std::min(8 - rank, 5);
            const int kingMoves = distance(b.king[them], promotion) - (b.toMove == them ? 1 : 0);
            if (kingMoves > movesToGo) s.unstoppable = std::min(s.unstoppable, movesToGo);
        }
    }
}

// The shelter of a side's king: the pawns in front of it while it stays at home,
// and the files about it without own or any pawns.
int kingShelter(Color c, int king, Bitboard own, Bitboard enemy) {
    int mg = 0;
    const auto k = static_cast<std::size_t>(king);
    if (relativeRank(c, king) <= 2) {
        mg += shieldNearMg * squareCount(pawnMasks.shieldNear[c][k] & own);
        mg += shieldFarMg * squareCount(pawnMasks.shieldFar[c][k] & own);
    }
    const int kingFile = (king & 7) + 1;
    for (int f = std::max(1, kingFile - 1); f <= std::min(8, kingFile + 1); ++f) {
        const Bitboard file = fileSet(f);
        if ((file & own) == 0) {
            mg -= kingFileOwnOpenMg;
            if ((file & enemy) == 0) mg -= kingFileOpenMg;
        }
    }
    return mg;
}

void addKingSafety(const Scene& b, Color c, StrongPawnTable::Entry& formation, Sums& s) {
    const std::size_t side = StrongPawnTable::sideOf(c);
    const int king = b.king[c];
    if (formation.shelterSquare[side] != king) {
        formation.shelterSquare[side] = static_cast<std::uint8_t>(king);
        formation.shelter[side] = static_cast<std::int16_t>(
            kingShelter(c, king, formation.pawns[side], formation.pawns[1 - side]));
    }
    s.mg += formation.shelter[side];
    if (s.kingAttackers >= 2) {
        const int units = s.kingAttackUnits;
        s.mg -= std::min(units * units * 4 / 25, kingDangerCap);
    }
}

bool isLightSquare(int sq) {
    return (((sq & 7) + (sq >> 3)) & 1) == 0;  // a8 is a light square
}

// How much of the score the stronger side keeps, out of 64: nothing with a lone
// minor piece and no pawns, nor with pawns on one rook's file alone (and perhaps a
// bishop that does not guard their queening square) when the other king holds
// that corner; little a minor piece ahead without pawns; half with bishops of
// opposite colours and nothing else but pawns.
int scaleFor(const Scene& b, Color strong) {
    const Color weak = otherColor(strong);
    const auto& kinds = b.pieces.byKind[strong];
    const int material = b.minorsAndMajors[strong];
    const bool loneBishop = material == 3 && kinds[Bishop] != 0;
    if (kinds[Pawn] != 0 && (material == 0 || loneBishop)) {
        for (const int file : {1, 8}) {
            if ((kinds[Pawn] & ~fileSet(file)) != 0) continue;
            const int corner = strong == White ? file - 1 : 56 + file - 1;
            const bool bishopGuards =
                loneBishop && isLightSquare(lowestSquare(kinds[Bishop])) == isLightSquare(corner);
            if (!bishopGuards && distance(b.king[weak], corner) <= 1) return 0;
        }
    }
    if (kinds[Pawn] == 0) {
        if (material <= 3) return 0;
        const bool twoKnightsOnly = material == 6 && squareCount(kinds[Knight]) == 2;
        if (twoKnightsOnly) return 0;
        if (material - b.minorsAndMajors[weak] <= 3) return 12;
    }
    if (b.minorsAndMajors[White] == 3 && b.minorsAndMajors[Black] == 3) {
        const Bitboard white = b.pieces.byKind[White][Bishop];
        const Bitboard black = b.pieces.byKind[Black][Bishop];
        if (white != 0 && black != 0) {
            const int ws = lowestSquare(white);
            const int bs = lowestSquare(black);
            if (isLightSquare(ws) != isLightSquare(bs)) return 32;
        }
    }
    return 64;
}

// Driving a bare king to the edge (to the corner of the bishop's colour with
// bishop and knight), with the own king close by.
int mopUp(const Scene& b, Color strong) {
    const Color weak = otherColor(strong);
    const auto& kinds = b.pieces.byKind[strong];
    const int lone = b.king[weak];
    int bonus = 10 * centreDistance(lone) + 4 * (14 - std::abs((lone & 7) - (b.king[strong] & 7)) -
                                                 std::abs((lone >> 3) - (b.king[strong] >> 3)));
    if (b.minorsAndMajors[strong] == 6 && squareCount(kinds[Bishop]) == 1 &&
        squareCount(kinds[Knight]) == 1 && kinds[Pawn] == 0) {
        const int bishop = lowestSquare(kinds[Bishop]);
        // a8 and h1 are light squares, a1 and h8 dark ones.
        const int corner = isLightSquare(bishop) ? std::min(distance(lone, 0), distance(lone, 63))
                                                 : std::min(distance(lone, 56), distance(lone, 7));
        bonus += 20 * (7 - corner);
    }
    return bonus;
}

}  // namespace

// The whole evaluation is one function with every helper inlined. On x86-64 it is
// built twice, once more for processors with their own instructions to count and
// find set bits (nearly all of them now), and the first call picks the one that
// runs here.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define VANTRELL_EVAL_ATTRIBUTES gnu::flatten, gnu::target_clones("default", "arch=x86-64-v3")
#else
#define VANTRELL_EVAL_ATTRIBUTES gnu::flatten
#endif

void scorePawns(Bitboard whitePawns, Bitboard blackPawns, StrongPawnTable::Entry& entry) {
    entry = StrongPawnTable::Entry{};
    entry.pawns = {whitePawns, blackPawns};  // White's first
    int whiteMg = 0, whiteEg = 0, blackMg = 0, blackEg = 0;
    addPawnFormation(White, whitePawns, blackPawns, whiteMg, whiteEg,
                     entry.passed[StrongPawnTable::sideOf(White)]);
    addPawnFormation(Black, blackPawns, whitePawns, blackMg, blackEg,
                     entry.passed[StrongPawnTable::sideOf(Black)]);
    entry.mg = whiteMg - blackMg;
    entry.eg = whiteEg - blackEg;
}

StrongPawnTable::Entry& StrongPawnTable::entryFor(Bitboard whitePawns, Bitboard blackPawns) {
    if (entries_.empty()) {
        // No board has a pawn on every square: the unused entries hold no formation.
        Entry unused;
        unused.pawns = {~Bitboard{0}, ~Bitboard{0}};
        entries_.assign(std::size_t{1} << indexBits, unused);
    }
    constexpr std::uint64_t mix = 0x9E3779B97F4A7C15ULL;
    const std::uint64_t h = (std::rotl(whitePawns, 23) ^ blackPawns) * mix;
    Entry& entry = entries_[static_cast<std::size_t>(h >> (64 - indexBits))];
    if (entry.pawns[0] != whitePawns || entry.pawns[1] != blackPawns) {
        scorePawns(whitePawns, blackPawns, entry);
    }
    return entry;
}

[[VANTRELL_EVAL_ATTRIBUTES]] std::int32_t strongEvaluate(const PieceSets& pieces, Color sideToMove,
                                                         StrongPawnTable* pawnTable) {
    Scene b{pieces, sideToMove, {}, {}, {}};
    for (const Color c : {White, Black}) {
        const auto& kinds = pieces.byKind[c];
        b.king[c] = kinds[King] != 0 ? lowestSquare(kinds[King]) : 0;
        b.pawnGuard[c] = pawnAttacks(kinds[Pawn], c);
        b.minorsAndMajors[c] = 3 * squareCount(kinds[Knight] | kinds[Bishop]) +
                               5 * squareCount(kinds[Rook]) + 9 * squareCount(kinds[Queen]);
    }

    const Bitboard whitePawns = pieces.byKind[White][Pawn];
    const Bitboard blackPawns = pieces.byKind[Black][Pawn];
    StrongPawnTable::Entry fresh;
    StrongPawnTable::Entry* formation = &fresh;
    if (pawnTable != nullptr) {
        formation = &pawnTable->entryFor(whitePawns, blackPawns);
    } else {
        scorePawns(whitePawns, blackPawns, fresh);
    }

    std::array<Sums, 3> sums{};
    sums[White].mg = formation->mg;
    sums[White].eg = formation->eg;
    for (const Color c : {White, Black}) addPieces(b, c, sums);
    for (const Color c : {White, Black}) {
        addPassedPawns(b, c, formation->passed[StrongPawnTable::sideOf(c)], sums[c]);
        addKingSafety(b, c, *formation, sums[c]);
    }

    // Unstoppable pawns: in a race the one that queens first counts.
    const auto arrival = [&](Color c) {
        return sums[c].unstoppable * 2 - (sideToMove == c ? 1 : 0);
    };
    for (const Color c : {White, Black}) {
        const Color them = otherColor(c);
        if (sums[c].unstoppable < 99 &&
            (sums[them].unstoppable == 99 || arrival(c) < arrival(them))) {
            sums[c].eg += unstoppablePawnEg;
        }
    }

    const auto& w = pieces.byKind[White];
    const auto& k = pieces.byKind[Black];
    const int phase =
        std::min(squareCount(w[Knight] | w[Bishop] | k[Knight] | k[Bishop]) +
                     2 * squareCount(w[Rook] | k[Rook]) + 4 * squareCount(w[Queen] | k[Queen]),
                 fullPhase);
    const int mg = sums[White].mg - sums[Black].mg;
    const int eg = sums[White].eg - sums[Black].eg;
    int score = (mg * phase + eg * (fullPhase - phase)) / fullPhase;

    const Color strong = score >= 0 ? White : Black;
    score = score * scaleFor(b, strong) / 64;
    const Color weak = otherColor(strong);
    const bool bareKing = (pieces.byColor[weak] & ~pieces.byKind[weak][King]) == 0;
    if (bareKing && b.minorsAndMajors[strong] >= 5 && score != 0) {
        const int bonus = mopUp(b, strong);
        score += strong == White ? bonus : -bonus;
    }

    score += sideToMove == White ? tempoBonus : -tempoBonus;
    score = std::clamp(score, -30000, 30000);
    return sideToMove == White ? score : -score;
}

}  // namespace vantrell
