// The quick routines the search runs, held against the plain ones they stand for,
// position by position: the table-driven attack maps against the plain build,
// map by map; whether a square is attacked, and by how many, against the attack
// maps; after every move whether the mover's king is, against the whole test;
// whether a move leaves the king attacked against the plain test that walks every
// enemy piece; and the generator's moves in check against every candidate the
// plain tests let through; and the pieces' sets that make and unmake keep against
// those built afresh from the position.
// The positions come from perft trees and random games.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "board/attack_sets.h"
#include "plain_attack_maps.h"
#include "search/attacks.h"
#include "search/makemove.h"
#include "search/movegen.h"
#include "search_fixture.h"

namespace vantrell::testing {
namespace {

// Positions of every kind: the perft classics (castling, en passant, promotions,
// pins) and middlegames and endings with checks close at hand.
constexpr const char* positions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "6k1/1R3p2/6p1/2Bp3p/3P2q1/P7/1P2rQ1K/5R2 b - - 4 44",
    "r3kbbr/pp1n1p1P/3ppnp1/q5N1/1P1pP3/P1N1B3/2P1QP2/R3KB1R b KQq b3 0 17",
    "8/8/3k4/8/2pPp3/8/8/4K3 b - d3 0 1",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
    // Checks of every kind: double check, a knight's, a pawn's, a slider's that
    // can be blocked, and an en-passant capture that would uncover the king.
    "4k3/8/8/8/1b6/8/3N4/R3K2r w Q - 0 1",
    "r3k3/8/8/8/8/5n2/8/R3K2R w KQq - 0 1",
    "8/8/8/K2pP2q/8/8/8/7k w - d6 0 1",
    "4k3/8/8/2Pp4/2K5/8/8/8 w - d6 0 1",
    "4r1k1/8/8/8/8/3n4/8/R3K3 w Q - 0 1",
};

// Tallies of what the checks covered, so that a test can tell it saw enough.
struct Coverage {
    int positions = 0;
    int inCheck = 0;
    int candidates = 0;
};

// Every move the piece on (f, r) may make by its own rule, a queen tried as a rook
// and as a bishop, castling included: the candidates of the plain legality test.
void addCandidates(Position& pos, const AttackMaps& maps, int f, int r, std::vector<Move>& out) {
    const PieceCode code = pos.board[f][r];
    for (int tf = 1; tf <= 8; ++tf) {
        for (int tr = 1; tr <= 8; ++tr) {
            const Move m = makeMove(f, r, tf, tr);
            bool may = false;
            if (pieceKind(code) == Queen) {
                for (const PieceKind as : {Rook, Bishop}) {
                    pos.board[f][r] = makePiece(as, pieceColor(code));
                    may = may || canPieceMove(pos, maps, m);
                }
                pos.board[f][r] = code;
            } else {
                may = canPieceMove(pos, maps, m);
            }
            if (may) out.push_back(m);
        }
    }
}

// The legal moves of a ply's list, each once (a promotion's copies are one move).
std::vector<std::string> distinctMoves(const MoveLists& lists, int ply) {
    std::vector<std::string> moves;
    for (const Move& m : movesAt(lists, ply)) moves.push_back(coordText(m).str());
    std::sort(moves.begin(), moves.end());
    moves.erase(std::unique(moves.begin(), moves.end()), moves.end());
    return moves;
}

// Compares the quick routines with the plain ones on the position as it stands.
void checkPosition(Chess& c, Coverage& seen, const std::string& where) {
    Position& pos = c.pos;
    AttackMaps& maps = c.t.attacks;
    const Color me = pos.sideToMove;
    buildAttackMaps(pos, maps);
    ++seen.positions;
    AttackMaps plainMaps;
    buildPlainAttackMaps(pos, plainMaps);
    PieceSets built;
    buildPieceSets(pos, built);
    ASSERT_TRUE(c.t.make.pieces == built) << where;
    ASSERT_TRUE(maps.attackCount == plainMaps.attackCount) << where;
    ASSERT_TRUE(maps.attackKinds == plainMaps.attackKinds) << where;

    for (int f = 1; f <= 8; ++f) {
        for (int r = 1; r <= 8; ++r) {
            for (const Color by : {White, Black}) {
                const std::string square = where + ": square " + fileLetter(f) + rankDigit(r) +
                                           (by == White ? " by White" : " by Black");
                ASSERT_EQ(squareAttacked(pos.board, f, r, by), maps.attackCount[f][r][by] > 0)
                    << square;
                PackedSquare first = 0;
                ASSERT_EQ(countAttackers(pos.board, f, r, by, first), maps.attackCount[f][r][by])
                    << square;
                if (maps.attackCount[f][r][by] > 0) {
                    EXPECT_EQ(pieceColor(pos.board[squareFile(first)][squareRow(first)]), by)
                        << square;
                }
            }
        }
    }
    const bool checked = attackedOnMaps(pos, maps, me);
    ASSERT_EQ(kingAttacked(pos, me), checked) << where;
    ASSERT_EQ(kingAttacked(pos, otherColor(me)), attackedOnMaps(pos, maps, otherColor(me)))
        << where;

    std::vector<Move> candidates;
    for (int f = 1; f <= 8; ++f) {
        for (int r = 1; r <= 8; ++r) {
            if (pieceColor(pos.board[f][r]) == me) addCandidates(pos, maps, f, r, candidates);
        }
    }
    const Board before = pos.board;
    std::vector<std::string> legal;
    for (const Move& m : candidates) {
        const bool plain = leavesKingAttacked(pos, maps, me, m);
        const bool quick =
            moveLeavesKingAttacked(pos.board, Square{pos.kingFile[me], pos.kingRow[me]}, me, m);
        ASSERT_EQ(quick, plain) << where << ": " << coordText(m).str();
        if (!plain) legal.push_back(coordText(m).str());
        ++seen.candidates;
    }
    ASSERT_TRUE(pos.board == before) << where;

    // In check the generator lists only legal moves: exactly those the plain tests
    // let through (castling out of check is no candidate of either).
    if (checked) {
        ++seen.inCheck;
        generateAt(c, 0);
        std::sort(legal.begin(), legal.end());
        ASSERT_EQ(distinctMoves(c.t.lists, 0), legal) << where;
    }
}

// Checks every position of the tree depth plies deep, walked as perft walks it.
void walkTree(Chess& c, int ply, int depth, Coverage& seen, const std::string& where) {
    const Color me = c.pos.sideToMove;
    c.pos.doublePushed[me].fill(false);
    checkPosition(c, seen, where);
    if (::testing::Test::HasFatalFailure() || depth == 0) return;
    const bool checkedBefore = kingAttacked(c.pos, me);
    generateAt(c, ply);
    saveAt(c, ply);
    c.t.make.previousLastMovedIndex = c.t.make.lastMovedIndex;
    for (int i = 1; i <= c.t.lists.moveCount[ply]; ++i) {
        const Move move = c.t.lists.moveList[ply][i];
        makeAt(c, ply, move, i);
        const bool exposed = kingAttacked(c.pos, me);
        ASSERT_EQ(kingAttackedAfterMove(c.pos, me, move, checkedBefore), exposed)
            << where << " " << coordText(move).str();
        if (!exposed) {
            walkTree(c, ply + 1, depth - 1, seen, where + " " + coordText(move).str());
        }
        unmakeAt(c, ply, move);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(QuickChecksTest, AgreeWithThePlainTestsOverPerftTrees) {
    Coverage seen;
    for (const char* fen : positions) {
        auto c = chessFor(fen);
        buildPieceSets(c->pos, c->t.make.pieces);
        walkTree(*c, 1, 2, seen, fen);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(seen.positions, 5000);
    EXPECT_GT(seen.inCheck, 100);
}

// Random games, as deep as the search's tables go, from every position of the list.
TEST(QuickChecksTest, AgreeWithThePlainTestsOverRandomGames) {
    std::mt19937 random(20240613);
    Coverage seen;
    for (int game = 0; game < 60; ++game) {
        const char* fen = positions[static_cast<std::size_t>(game) % std::size(positions)];
        auto c = chessFor(fen);
        buildPieceSets(c->pos, c->t.make.pieces);
        std::string where = fen;
        for (int ply = 1; ply < maxPly; ++ply) {
            const Color me = c->pos.sideToMove;
            c->pos.doublePushed[me].fill(false);
            checkPosition(*c, seen, where);
            if (HasFatalFailure()) return;
            const bool checkedBefore = kingAttacked(c->pos, me);
            generateAt(*c, ply);
            saveAt(*c, ply);
            c->t.make.previousLastMovedIndex = c->t.make.lastMovedIndex;
            std::vector<int> order;
            for (int i = 1; i <= c->t.lists.moveCount[ply]; ++i) order.push_back(i);
            std::shuffle(order.begin(), order.end(), random);
            bool moved = false;
            for (const int i : order) {
                const Move move = c->t.lists.moveList[ply][i];
                makeAt(*c, ply, move, i);
                const bool exposed = kingAttacked(c->pos, me);
                ASSERT_EQ(kingAttackedAfterMove(c->pos, me, move, checkedBefore), exposed)
                    << where << " " << coordText(move).str();
                if (!exposed) {
                    where += " " + coordText(move).str();
                    moved = true;
                    break;
                }
                unmakeAt(*c, ply, move);
            }
            if (!moved) break;  // mate or stalemate ends the game
        }
    }
    EXPECT_GT(seen.positions, 800);
    EXPECT_GT(seen.inCheck, 20);
}

}  // namespace
}  // namespace vantrell::testing
