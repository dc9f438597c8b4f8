// Perft against published counts and against the reference perft, and the
// consistency of the position over whole trees of make and unmake.
#include "search/perft.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "reference_perft.h"
#include "search/attacks.h"
#include "search_fixture.h"

namespace vantrell::testing {
namespace {

constexpr const char* startFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* kiwipete =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

struct PerftCase {
    const char* fen;
    int depth;
    std::uint64_t nodes;
};

TEST(PerftTest, PublishedCounts) {
    const PerftCase cases[] = {
        {startFen, 1, 20},
        {startFen, 2, 400},
        {startFen, 3, 8902},
        {startFen, 4, 197281},
        {kiwipete, 1, 48},
        // Published 2039 and 97862: the engine does not castle queen side while
        // the b-square is attacked, so after Nxd7 Black lacks o-o-o (Nd7 hits b8),
        // which removes one leaf at depth 2 and the 48 replies to it at depth 3.
        {kiwipete, 2, 2039 - 1},
        {kiwipete, 3, 97862 - 48},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4, 43238},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
    };
    for (const PerftCase& test : cases) {
        auto c = chessFor(test.fen);
        EXPECT_EQ(perft(c->pos, c->t, test.depth), test.nodes)
            << test.fen << " depth " << test.depth;
    }
}

// Every position of data/epd/perftsuite.epd to the depths whose published count
// stays small: the reference perft must reproduce the published count under the
// rules of chess, and the engine must equal the reference under its own rules.
TEST(PerftTest, SuiteAgainstReference) {
    const std::filesystem::path file =
        std::filesystem::path(VANTRELL_SOURCE_DIR) / "data" / "epd" / "perftsuite.epd";
    std::ifstream in(file);
    ASSERT_TRUE(in) << "cannot read the perft suite " << file;
    constexpr std::uint64_t maxLeaves = 20000;
    std::string line;
    int positions = 0;
    int differing = 0;
    while (std::getline(in, line)) {
        if (line.find(';') == std::string::npos) continue;
        const std::string fen = line.substr(0, line.find(';'));
        std::istringstream fields(line.substr(line.find(';')));
        std::string depthField;
        std::uint64_t published = 0;
        char semicolon = 0;
        ++positions;
        while (fields >> semicolon >> depthField >> published) {
            if (published > maxLeaves) break;
            const int depth = std::stoi(depthField.substr(1));
            const ReferenceCounts ref = referencePerft(fen, depth);
            ASSERT_EQ(ref.standard, published) << "reference perft is wrong on " << fen;
            auto c = chessFor(fen);
            EXPECT_EQ(perft(c->pos, c->t, depth), ref.engine) << fen << " depth " << depth;
            differing += ref.engine != ref.standard;
        }
    }
    ASSERT_GT(positions, 100) << "too few perft positions read from " << file;
    // Positions with castling rights and an attacked b-square exist in the file.
    EXPECT_GT(differing, 0);
}

// Walks the tree as perft does, checking the position after every make and
// comparing it with its state before the make after every unmake.
void walkChecked(Chess& c, int ply, int depth, int& checkedMoves) {
    const Color me = c.pos.sideToMove;
    c.pos.doublePushed[me].fill(false);
    if (depth == 0) return;
    generateAt(c, ply);
    saveAt(c, ply);
    c.t.make.previousLastMovedIndex = c.t.make.lastMovedIndex;
    const Position before = c.pos;
    for (int i = 1; i <= c.t.lists.moveCount[ply]; ++i) {
        const Move move = c.t.lists.moveList[ply][i];
        makeAt(c, ply, move, i);
        ASSERT_EQ(c.t.make.ply, ply + 1);
        ASSERT_EQ(c.pos.sideToMove, otherColor(me));
        const std::string fault = positionInconsistency(c.pos);
        ASSERT_EQ(fault, "") << "after " << coordText(move).str() << " at ply " << ply;
        if (!inCheck(c.pos, c.t.attacks, me)) walkChecked(c, ply + 1, depth - 1, checkedMoves);
        unmakeAt(c, ply, move);
        ASSERT_EQ(c.t.make.ply, ply);
        ASSERT_TRUE(samePositionState(c.pos, before))
            << "unmake of " << coordText(move).str() << " at ply " << ply;
        ++checkedMoves;
    }
}

TEST(PerftTest, MakeAndUnmakeKeepThePositionConsistent) {
    const PerftCase cases[] = {
        {kiwipete, 3, 0},
        // en passant both ways, promotions with and without capture, castling
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 0},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4, 0},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 0},
        {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 3, 0},
        {"8/8/3k4/8/2pPp3/8/8/4K3 b - d3 0 1", 4, 0},
    };
    for (const PerftCase& test : cases) {
        auto c = chessFor(test.fen);
        ASSERT_EQ(positionInconsistency(c->pos), "");
        int checkedMoves = 0;
        walkChecked(*c, 1, test.depth, checkedMoves);
        EXPECT_GT(checkedMoves, 100) << test.fen;
    }
}

TEST(PerftTest, DivideSplitsTheTotalByLegalRootMoves) {
    auto c = chessFor("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");  // b7b8 promotes four ways
    auto counts = std::make_unique<RootMoveCounts>();
    const int n = perftDivide(c->pos, c->t, 2, *counts);
    std::uint64_t sum = 0;
    std::string promotions;
    for (int i = 0; i < n; ++i) {
        sum += (*counts)[i].nodes;
        if ((*counts)[i].promotion != Empty) promotions += pieceLetter((*counts)[i].promotion);
    }
    EXPECT_EQ(promotions, "QRBN");
    auto fresh = chessFor("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(sum, perft(fresh->pos, fresh->t, 2));
    EXPECT_EQ(n, 4 + 5);  // four promotions and the king's five squares
}

}  // namespace
}  // namespace vantrell::testing
