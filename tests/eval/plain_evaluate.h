// The evaluation as the engine first computed it: every question about attacks
// read from the attack maps, every square of a window, a path or a shield looked
// at one by one. The oracle for the engine's evaluation, which answers the same
// questions from sets of squares; the two must agree on every score and every
// term.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "board/position.h"
#include "eval/evaluate.h"
#include "eval/tables.h"
#include "search/attacks.h"
#include "search/movelist.h"
#include "search/plain_attack_maps.h"

namespace vantrell::testing {

namespace plain_detail {

// Returns whether the way from (file, row) to the promotion row is free of enemy
// pieces and enemy attacks, with the enemy king too far off by files.
inline bool plainPawnPathIsFree(const Position& pos, const AttackMaps& maps, Color own, int file,
                                int row) {
    const Color enemy = otherColor(own);
    const int step = own == White ? -1 : 1;
    const int lastRow = own == White ? 1 : 8;
    const int rowsToGo = own == White ? row - 1 : 8 - row;

    // The enemy king test reads only files and is the same on every square.
    if (std::abs(pos.kingFile[enemy] - file) <= rowsToGo) return false;

    const auto& kinds = maps.attackKinds;
    for (int r = row;; r += step) {
        if (pieceColor(pos.board[file][r]) == enemy) return false;
        const auto& enemyKinds = kinds[file][r][enemy];
        for (int kind = 1; kind <= 6; ++kind) {
            if (enemyKinds[kind] != 0) return false;
        }
        if (r == lastRow) break;
    }
    return true;
}

// Returns whether no enemy pawn stands on a neighbouring file within the rows
// looked at: Black pawns on rows 2 to row + 1 for a White knight, White pawns on
// rows row + 1 to 7 for a Black knight. At the edge both neighbours are one file.
inline bool plainKnightPostIsSafe(const Board& board, Color own, int file, int row) {
    const int leftFile = file == 1 ? 2 : file - 1;
    const int rightFile = file == 8 ? 7 : file + 1;
    const PieceCode enemyPawn = own == White ? BlackPawn : WhitePawn;
    const int firstRow = own == White ? 2 : row + 1;
    const int lastRow = own == White ? (row + 1 > 8 ? 8 : row + 1) : 7;
    for (int r = firstRow; r <= lastRow; ++r) {
        if (board[leftFile][r] == enemyPawn || board[rightFile][r] == enemyPawn) return false;
    }
    return true;
}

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

// What stays fixed while one position is scored.
struct EvalInput {
    const Position& pos;
    const AttackMaps& maps;
    const MobilityCounts& mobility;
    bool endgame;
};

// Returns the worth of the cheapest attacker among the enemy's attack kinds of a
// square: pawn, then bishop or knight, rook, queen, and -1 for the king; 0 for none.
inline int cheapestAttacker(const std::array<std::uint8_t, 7>& enemyKinds) {
    if (enemyKinds[Pawn] != 0) return pawnAttackerValue;
    if (enemyKinds[Bishop] != 0 || enemyKinds[Knight] != 0) return minorAttackerValue;
    if (enemyKinds[Rook] != 0) return rookAttackerValue;
    if (enemyKinds[Queen] != 0) return queenAttackerValue;
    if (enemyKinds[King] != 0) return kingAttackerValue;
    return 0;
}

// Returns the (negative) hanging-piece term of the piece on (file, row): its full
// value when a cheaper piece or the king attacks it, and half of it more when its
// attackers outnumber its defenders.
inline int hangingTerm(const EvalInput& in, PieceCode code, Color own, int file, int row) {
    const Color enemy = otherColor(own);
    const int value = in.pos.pieceValue[code];
    const int attacker = cheapestAttacker(in.maps.attackKinds[file][row][enemy]);
    int term = 0;
    if (value > attacker && pieceKind(code) != King && (attacker > 0 || attacker == -1)) {
        term -= value;
    }
    const auto& counts = in.maps.attackCount[file][row];
    if (counts[own] < counts[enemy]) term -= value / 2;
    return term;
}

// Returns the terms of a pawn: isolated or doubled, unguarded, its square, an
// unmoved pawn, a pawn near its king, and a passed pawn in the endgame.
inline int pawnTerms(const EvalInput& in, Color own, int file, int row) {
    const Color enemy = otherColor(own);
    const Position& pos = in.pos;
    const auto& ownPawns = pos.pawnsOnFile[own];
    const auto& kinds = in.maps.attackKinds;
    int term = 0;

    const bool leftPawns = file > 1 && ownPawns[file - 1] != 0;
    const bool rightPawns = file < 8 && ownPawns[file + 1] != 0;
    if (!leftPawns && !rightPawns) {
        term += isolatedPawnTable[file - 1];
    } else if (ownPawns[file] > 1) {
        term -= doubledPawnPenalty;
    }

    bool guarded = kinds[file][row][own][Pawn] != 0;
    if (own == White && row > 1) guarded = guarded || kinds[file][row - 1][own][Pawn] != 0;
    if (own == Black && row < 8) guarded = guarded || kinds[file][row + 1][own][Pawn] != 0;
    if (!guarded) {
        term += clampedEntry(pawnWeaknessTable, in.maps.attackCount[file][row][enemy]);
        if (pos.pawnsOnFile[enemy][file] == 0) term -= weakPawnOpenFilePenalty;
    }

    term += ownSideValue(pawnSquareTable, own, file, row);

    const bool unmoved = own == White ? row == 7 : (row == 2 && (file == 4 || file == 5));
    if (unmoved) {
        term -= unmovedPawnPenalty;
        const int frontRow = own == White ? 6 : 3;
        if (pos.board[file][frontRow] != Empty) term -= blockedUnmovedPawnPenalty;
    }

    if (std::abs(file - pos.kingFile[own]) <= 1 && std::abs(row - pos.kingRow[own]) <= 1) {
        term += pawnNearKingBonus;
    }

    if (in.endgame && plainPawnPathIsFree(pos, in.maps, own, file, row)) {
        term += ownSideValue(passedPawnTable, own, file, row);
    }
    return term;
}

// Returns the terms of a knight: its square, enemy pieces close by, the pull of
// both kings, and an outpost no enemy pawn can drive it from.
inline int knightTerms(const EvalInput& in, Color own, int file, int row) {
    const Color enemy = otherColor(own);
    const Position& pos = in.pos;
    int term = squareValue(knightSquareTable, file, row);

    const int nearBonus = in.endgame ? knightNearEnemyEndgameBonus : knightNearEnemyBonus;
    for (int f = file - 2; f <= file + 2; ++f) {
        for (int r = row - 2; r <= row + 2; ++r) {
            if (onBoard(f, r) && pieceColor(pos.board[f][r]) == enemy) term += nearBonus;
        }
    }

    term -= (std::abs(row - pos.kingRow[Black]) + std::abs(file - pos.kingFile[Black])) / 2;
    term -= (std::abs(row - pos.kingRow[White]) + std::abs(file - pos.kingFile[White])) / 2;

    if (plainKnightPostIsSafe(in.pos.board, own, file, row)) {
        term += in.endgame ? knightOutpostEndgameBonus : knightOutpostBonus;
    }
    return term;
}

// Returns the terms of a bishop: the phase bonus, mobility, its square, and the
// squares around the enemy king that the own bishops see.
inline int bishopTerms(const EvalInput& in, Color own, int file, int row) {
    const Color enemy = otherColor(own);
    const Position& pos = in.pos;
    int term = 0;

    const auto material = static_cast<std::int16_t>(pos.nonPawnMaterial);
    if (material >= 0) {
        for (const BishopPhaseStep& step : bishopPhaseBonus) {
            if (material <= step.upToMaterial) {
                term += step.bonus;
                break;
            }
        }
    }

    term += clampedEntry(bishopMobilityTable, in.mobility[file][row]);
    term += squareValue(bishopSquareTable, file, row);

    const int kf = pos.kingFile[enemy];
    const int kr = pos.kingRow[enemy];
    for (int f = kf - 1; f <= kf + 1 && onBoard(kf, kr); ++f) {
        for (int r = kr - 1; r <= kr + 1; ++r) {
            if ((f != kf || r != kr) && onBoard(f, r) &&
                in.maps.attackKinds[f][r][own][Bishop] != 0) {
                term += bishopNearKingBonus;
            }
        }
    }
    return term;
}

// Returns the terms of a rook: mobility, and files without own or enemy pawns.
inline int rookTerms(const EvalInput& in, Color own, int file, int row) {
    const Position& pos = in.pos;
    int term = clampedEntry(rookMobilityTable, in.mobility[file][row]);
    if (pos.pawnsOnFile[own][file] == 0) term += rookNoOwnPawnBonus;
    if (pos.pawnsOnFile[otherColor(own)][file] == 0) term += rookNoEnemyPawnBonus;
    return term;
}

// Returns the terms of a king: its square, and in the middlegame its open files,
// its pawn shield and whether it has castled.
inline int kingTerms(const EvalInput& in, Color own, int file, int row) {
    const Position& pos = in.pos;
    if (in.endgame) {
        // In a pawn-only ending the king gets no square value.
        return pos.nonPawnMaterial > 0 ? squareValue(kingEndgameTable, file, row) : 0;
    }
    int term = squareValue(kingMiddlegameTable, file, row);

    const auto& ownPawns = pos.pawnsOnFile[own];
    const int cornerFile = file <= 4 ? 1 : 8;
    if (ownPawns[cornerFile] == 0 || ownPawns[file] == 0) term -= kingOpenFilePenalty;

    const int frontRow = own == White ? row - 1 : row + 1;
    const PieceCode ownPawn = own == White ? WhitePawn : BlackPawn;
    int shield = 0;
    for (int f = file - 1; f <= file + 1; ++f) {
        if (onBoard(f, frontRow) && pos.board[f][frontRow] == ownPawn) ++shield;
    }
    if (shield == 0) term -= kingNoShieldPenalty;

    if (pos.hasCastled[own]) {
        term += castledBonus;
    } else if (!(file == 5 && row == (own == White ? 8 : 1))) {
        term -= uncastledKingPenalty;
    }
    return term;
}

// Returns the positional terms of one piece by its kind (the queen has none).
inline int pieceTerms(const EvalInput& in, PieceCode code, Color own, int file, int row) {
    switch (pieceKind(code)) {
        case Pawn:
            return pawnTerms(in, own, file, row);
        case Rook:
            return rookTerms(in, own, file, row);
        case Bishop:
            return bishopTerms(in, own, file, row);
        case Knight:
            return knightTerms(in, own, file, row);
        case King:
            return kingTerms(in, own, file, row);
        default:
            return 0;
    }
}

}  // namespace plain_detail

inline std::int32_t plainEvaluate(const Position& pos, const AttackMaps& maps,
                                  const MobilityCounts& mobility, bool repetitionDraw,
                                  EvalBreakdown* breakdown) {
    using namespace plain_detail;
    const EvalInput in{pos, maps, mobility, pos.nonPawnMaterial < endgameMaterialLimit};

    const Color me = pos.sideToMove;
    // The side that has just moved: its pieces may hang.
    const Color exposed = otherColor(me);

    std::int32_t ownScore = 0;
    std::int32_t otherScore = 0;
    std::array<std::int32_t, 3> material{};
    const int count = pos.pieceCount <= 32 ? pos.pieceCount : 32;
    for (int i = 1; i <= count; ++i) {
        if (pos.pieceCaptured[i]) continue;
        const int file = squareFile(pos.pieceSquare[i]);
        const int row = squareRow(pos.pieceSquare[i]);
        const PieceCode code = pos.board[file][row];
        const Color own = pieceColor(code);
        if (own == NoColor) continue;

        const int hanging = own == exposed ? hangingTerm(in, code, own, file, row) : 0;
        const int positional = pieceTerms(in, code, own, file, row);
        (own == me ? ownScore : otherScore) += hanging + positional;
        material[own] += pos.pieceValue[code];
        if (breakdown != nullptr) {
            breakdown->hanging[i] = hanging;
            breakdown->positional[i] = positional;
        }
    }
    ownScore += material[me] - material[otherColor(me)];

    const std::int32_t score = ownScore - otherScore;
    const bool draw = repetitionDraw;
    if (breakdown != nullptr) {
        breakdown->whiteMaterial = material[White];
        breakdown->blackMaterial = material[Black];
        breakdown->endgame = in.endgame;
        breakdown->repetitionDraw = draw;
    }
    return draw ? 0 : score;
}

// Scores the position the plain way, on attack maps built the plain way, and
// expects the same score and the same breakdown, piece by piece and term by term.
inline void expectSameEvaluation(const Position& pos, const MobilityCounts& mobility,
                                 bool repetitionDraw, std::int32_t score,
                                 const EvalBreakdown& parts, const std::string& where) {
    AttackMaps maps;
    buildPlainAttackMaps(pos, maps);
    EvalBreakdown plainParts;
    EXPECT_EQ(plainEvaluate(pos, maps, mobility, repetitionDraw, &plainParts), score) << where;
    EXPECT_EQ(parts.hanging, plainParts.hanging) << where;
    EXPECT_EQ(parts.positional, plainParts.positional) << where;
    EXPECT_EQ(parts.whiteMaterial, plainParts.whiteMaterial) << where;
    EXPECT_EQ(parts.blackMaterial, plainParts.blackMaterial) << where;
    EXPECT_EQ(parts.endgame, plainParts.endgame) << where;
    EXPECT_EQ(parts.repetitionDraw, plainParts.repetitionDraw) << where;
}

}  // namespace vantrell::testing
