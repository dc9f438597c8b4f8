// The evaluation's sets of attacked squares and its scores, held against the plain
// attack maps and the plain evaluation, position by position: every square, side
// and kind of attacker, every count, every score and every piece's terms. The
// positions are those of perft trees (with the mobility counts that generation
// leaves, as at the search's leaves) and of random games, from openings,
// middlegames and endings with passed pawns and knights near the kings.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "board/attack_sets.h"
#include "eval/evaluate.h"
#include "plain_evaluate.h"
#include "search/attacks.h"
#include "search/makemove.h"
#include "search/movegen.h"
#include "search/plain_attack_maps.h"
#include "support/chess_fixture.h"

namespace vantrell::testing {
namespace {

constexpr const char* positions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "4rrk1/2p1b1p1/p1p3q1/4p3/2P2n1p/1P1NR2P/PB3PP1/3R1QK1 b - - 2 24",
    "8/8/1p2k1p1/3p3p/1p1P1P1P/1P2PK2/8/8 w - - 3 54",
    "2r4r/1p4k1/1Pnp4/3Qb1pq/8/4BpPp/5P2/2RR1BK1 w - - 0 42",
    "r3kbbr/pp1n1p1P/3ppnp1/q5N1/1P1pP3/P1N1B3/2P1QP2/R3KB1R b KQq b3 0 17",
    "8/6pk/2b1Rp2/3r4/1R1B2PP/P5K1/8/2r5 b - - 16 42",
    "8/p2B4/PkP5/4p1pK/4Pb1p/5P2/8/8 w - - 29 68",
    "5rr1/4n2k/4q2P/P1P2n2/3B1p2/4pP2/2N1P3/1RR1K2Q w - - 1 49",
    "8/8/8/8/5kp1/P7/8/1K1N4 w - - 0 1",
    // Endings where the passed-pawn and knight terms count: pawns racing kings,
    // knights beside pawns, a bishop against the king's squares.
    "8/1P3k2/8/3n4/8/2N5/5pK1/8 b - - 0 1",
    "6k1/8/1PP5/8/4n3/8/5pp1/2B3K1 w - - 0 1",
    "8/3k4/2n5/pP6/P2N4/8/5K2/8 w - - 0 1",
};

// Tallies of what was compared, so that a test can tell it saw enough.
struct Seen {
    int positions = 0;
    int endgames = 0;
    int hanging = 0;
};

// Compares the sets with the plain maps, and the evaluation with the plain one,
// on the position as it stands.
void checkPosition(Chess& c, Seen& seen, const std::string& where) {
    const Position& pos = c.pos;
    AttackMaps maps;
    buildPlainAttackMaps(pos, maps);
    PieceSets pieces;
    buildPieceSets(pos, pieces);
    AttackSets attacks;
    buildAttackSets(pieces, attacks);
    for (int f = 1; f <= 8; ++f) {
        for (int r = 1; r <= 8; ++r) {
            const PackedSquare sq = packSquare(f, r);
            for (const Color by : {Black, White}) {
                const std::string square = where + ": " + fileLetter(f) + rankDigit(r) +
                                           (by == White ? " White" : " Black");
                ASSERT_EQ(attacks.count(sq, by), maps.attackCount[f][r][by]) << square;
                ASSERT_EQ((attacks.any[by] & bitOf(sq)) != 0, maps.attackCount[f][r][by] > 0)
                    << square;
                for (int kind = Pawn; kind <= King; ++kind) {
                    ASSERT_EQ(attacks.attackedBy(sq, by, kind),
                              maps.attackKinds[f][r][by][kind] != 0)
                        << square << " kind " << kind;
                }
            }
        }
    }

    ++seen.positions;
    for (const bool draw : {false, true}) {
        EvalBreakdown parts;
        const std::int32_t score = evaluate(pos, c.t.lists.mobilityCount, draw, &parts);
        expectSameEvaluation(pos, c.t.lists.mobilityCount, draw, score, parts, where);
        // Without a breakdown the score is the same.
        ASSERT_EQ(evaluate(pos, c.t.lists.mobilityCount, draw), score) << where;
        if (!draw && parts.endgame) ++seen.endgames;
        for (const std::int32_t h : parts.hanging) seen.hanging += h != 0;
    }
}

// Generates the moves of the side to move at the ply, as the search does (which
// leaves the mobility counts of plies 1 and 2 as the search finds them).
void generateAt(Chess& c, int ply) {
    c.pos.doublePushed[c.pos.sideToMove].fill(false);
    generateMoves(c.pos, c.t.lists, ply, 1);
    saveNode(c.pos, c.t.make, ply);
    c.t.make.previousLastMovedIndex = c.t.make.lastMovedIndex;
}

// Makes the move at index i of the ply's list; false (and the move taken back)
// when it leaves the mover's king attacked.
bool makeLegal(Chess& c, int ply, int i) {
    const Color me = c.pos.sideToMove;
    const Move move = c.t.lists.moveList[ply][i];
    makeSearchMove(c.pos, c.t.make, c.t.lists, ply, move, i);
    if (!kingAttacked(c.pos, me)) return true;
    unmakeSearchMove(c.pos, c.t.make, ply, move);
    return false;
}

void walkTree(Chess& c, int ply, int depth, Seen& seen, const std::string& where) {
    checkPosition(c, seen, where);
    if (::testing::Test::HasFatalFailure() || depth == 0) return;
    generateAt(c, ply);
    for (int i = 1; i <= c.t.lists.moveCount[ply]; ++i) {
        if (!makeLegal(c, ply, i)) continue;
        const Move move = c.t.lists.moveList[ply][i];
        walkTree(c, ply + 1, depth - 1, seen, where + " " + coordText(move).str());
        unmakeSearchMove(c.pos, c.t.make, ply, move);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(EvaluationAgreementTest, SetsAndScoresMatchThePlainOnesOverPerftTrees) {
    Seen seen;
    for (const char* fen : positions) {
        auto c = chessFor(fen);
        walkTree(*c, 1, 2, seen, fen);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(seen.positions, 15000);
    EXPECT_GT(seen.endgames, 1000);
    EXPECT_GT(seen.hanging, 30000);
}

TEST(EvaluationAgreementTest, SetsAndScoresMatchThePlainOnesOverRandomGames) {
    std::mt19937 random(77031);
    Seen seen;
    for (int game = 0; game < 80; ++game) {
        const char* fen = positions[static_cast<std::size_t>(game) % std::size(positions)];
        auto c = chessFor(fen);
        std::string where = fen;
        for (int ply = 1; ply < maxPly; ++ply) {
            checkPosition(*c, seen, where);
            if (HasFatalFailure()) return;
            generateAt(*c, ply);
            std::vector<int> order;
            for (int i = 1; i <= c->t.lists.moveCount[ply]; ++i) order.push_back(i);
            std::shuffle(order.begin(), order.end(), random);
            int made = 0;
            for (const int i : order) {
                if (makeLegal(*c, ply, i)) {
                    made = i;
                    break;
                }
            }
            if (made == 0) break;  // mate or stalemate ends the game
            const Move move = c->t.lists.moveList[ply][made];
            where += " " + coordText(move).str();
        }
    }
    EXPECT_GT(seen.positions, 1200);
    EXPECT_GT(seen.endgames, 400);
}

}  // namespace
}  // namespace vantrell::testing
