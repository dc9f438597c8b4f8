// The evaluation's fixed numbers: square tables, mobility and pawn tables, and
// every bonus and penalty by name. Square tables are drawn as the board is shown,
// rank 8 on top and file a on the left, so entry [row - 1][file - 1] belongs to
// the square (file, row). The two pawn tables are drawn from the pawn's own side:
// its promotion rank on top, its back rank at the bottom.
#pragma once

#include <array>
#include <cstdint>

namespace vantrell {

template <typename T>
using SquareTable = std::array<std::array<T, 8>, 8>;

// Below this much non-pawn material (both sides together) the game is an endgame.
constexpr std::int32_t endgameMaterialLimit = 2100;

// --- pawns ---

// By the number of enemy pieces attacking a pawn that no own pawn guards.
constexpr std::array<std::int8_t, 16> pawnWeaknessTable = {-6,  -10, -15, -21, -28, -28, -28, -28,
                                                           -28, -28, -28, -28, -28, -28, -28, -28};

// A pawn with no own pawn on either neighbouring file, by its file a..h.
constexpr std::array<std::int8_t, 8> isolatedPawnTable = {-8, -10, -12, -14, -14, -12, -10, -8};

constexpr int doubledPawnPenalty = 12;
// An unguarded pawn on a file that holds no enemy pawn.
constexpr int weakPawnOpenFilePenalty = 4;
// A pawn still on its starting square (White: every file; Black: d and e files).
constexpr int unmovedPawnPenalty = 10;
// ... and blocked by whatever stands right in front of it.
constexpr int blockedUnmovedPawnPenalty = 15;
// A pawn on one of the eight squares around its own king.
constexpr int pawnNearKingBonus = 10;

constexpr SquareTable<std::int8_t> pawnSquareTable = {{
    {24, 32, 48, 64, 64, 48, 32, 24},  // promotion rank
    {12, 16, 24, 32, 32, 24, 16, 12},
    {12, 16, 24, 32, 32, 24, 16, 12},
    {8, 12, 16, 24, 24, 16, 12, 8},
    {6, 8, 12, 16, 16, 12, 8, 6},
    {6, 8, 8, 10, 10, 8, 8, 6},
    {4, 4, 4, 0, 0, 4, 4, 4},  // starting rank
    {0, 0, 0, 0, 0, 0, 0, 0},  // own back rank
}};

// A passed pawn in the endgame.
constexpr SquareTable<std::int16_t> passedPawnTable = {{
    {800, 800, 800, 800, 800, 800, 800, 800},  // promotion rank
    {600, 300, 140, 140, 140, 140, 300, 600},
    {350, 180, 90, 30, 30, 90, 180, 350},
    {200, 100, 50, 20, 20, 50, 100, 200},
    {120, 60, 35, 15, 15, 35, 60, 120},
    {80, 40, 25, 10, 10, 25, 40, 80},
    {60, 30, 15, 5, 5, 15, 30, 60},  // starting rank
    {0, 0, 0, 0, 0, 0, 0, 0},        // own back rank
}};

// --- knights ---

constexpr SquareTable<std::int8_t> knightSquareTable = {{
    {0, 4, 8, 10, 10, 8, 4, 0},
    {4, 8, 16, 20, 20, 16, 8, 4},
    {8, 16, 24, 28, 28, 24, 16, 8},
    {10, 20, 28, 32, 32, 28, 20, 10},
    {10, 20, 28, 32, 32, 28, 20, 10},
    {8, 16, 24, 28, 28, 24, 16, 8},
    {4, 8, 16, 20, 20, 16, 8, 4},
    {0, 4, 8, 10, 10, 8, 4, 0},
}};

// For each enemy piece within two files and two rows of the knight.
constexpr int knightNearEnemyBonus = 2;
constexpr int knightNearEnemyEndgameBonus = 4;
// A knight that no enemy pawn can ever drive away.
constexpr int knightOutpostBonus = 3;
constexpr int knightOutpostEndgameBonus = 8;

// --- bishops ---

constexpr SquareTable<std::int8_t> bishopSquareTable = {{
    {14, 14, 14, 14, 14, 14, 14, 14},
    {14, 22, 18, 18, 18, 18, 22, 14},
    {14, 18, 22, 22, 22, 22, 18, 14},
    {14, 18, 22, 22, 22, 22, 18, 14},
    {14, 18, 22, 22, 22, 22, 18, 14},
    {14, 18, 22, 22, 22, 22, 18, 14},
    {14, 22, 18, 18, 18, 18, 22, 14},
    {14, 14, 14, 14, 14, 14, 14, 14},
}};

// By the number of moves generated from the bishop's square; more reads the last.
constexpr std::array<std::int8_t, 14> bishopMobilityTable = {-2, 0,  2,  4,  6,  8,  10,
                                                             12, 13, 14, 15, 16, 16, 16};

// Bishops grow stronger as the pieces come off: the bonus for each bishop by the
// non-pawn material of both sides, up to and including the given amount.
struct BishopPhaseStep {
    std::int16_t upToMaterial;
    std::int8_t bonus;
};
constexpr std::array<BishopPhaseStep, 4> bishopPhaseBonus = {{
    {1500, 10},
    {3200, 5},
    {4100, 3},
    {6100, 1},
}};

// For each square next to the enemy king that the own bishops see.
constexpr int bishopNearKingBonus = 5;

// --- rooks ---

constexpr std::array<std::int8_t, 15> rookMobilityTable = {0,  2,  4,  6,  8,  10, 11, 12,
                                                           13, 14, 14, 14, 14, 14, 14};
constexpr int rookNoOwnPawnBonus = 10;
constexpr int rookNoEnemyPawnBonus = 4;

// --- kings ---

constexpr SquareTable<std::int8_t> kingMiddlegameTable = {{
    {0, 0, -4, -10, -10, -4, 0, 0},
    {-4, -4, -8, -12, -12, -8, -4, -4},
    {-12, -16, -20, -20, -20, -20, -16, -12},
    {-16, -20, -24, -24, -24, -24, -20, -16},
    {-16, -20, -24, -24, -24, -24, -20, -16},
    {-12, -16, -20, -20, -20, -20, -16, -12},
    {-4, -4, -8, -12, -12, -8, -4, -4},
    {0, 0, -4, -10, -10, -4, 0, 0},
}};

constexpr SquareTable<std::int8_t> kingEndgameTable = {{
    {0, 6, 12, 18, 18, 12, 6, 0},
    {6, 12, 18, 24, 24, 18, 12, 6},
    {12, 18, 24, 30, 30, 24, 18, 12},
    {18, 24, 30, 36, 36, 30, 24, 18},
    {18, 24, 30, 36, 36, 30, 24, 18},
    {12, 18, 24, 30, 30, 24, 18, 12},
    {6, 12, 18, 24, 24, 18, 12, 6},
    {0, 6, 12, 18, 18, 12, 6, 0},
}};

// Middlegame king safety.
// No own pawn on the king's file, or none on the corner file of its wing.
constexpr int kingOpenFilePenalty = 23;
// No own pawn on the three squares right in front of the king.
constexpr int kingNoShieldPenalty = 8;
constexpr int castledBonus = 10;
// The king has left its starting square without castling.
constexpr int uncastledKingPenalty = 40;

// --- hanging pieces ---

// What the cheapest enemy attacker of a square is worth, in the order tested.
constexpr std::int16_t pawnAttackerValue = 100;
constexpr std::int16_t minorAttackerValue = 330;
constexpr std::int16_t rookAttackerValue = 520;
constexpr std::int16_t queenAttackerValue = 980;
constexpr std::int16_t kingAttackerValue = -1;  // anything the king attacks hangs

}  // namespace vantrell
