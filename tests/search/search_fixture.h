// The search tests' fixture: the shared chess fixture's position and tables with
// the test console as the search's clock, set up on a FEN with the side to move
// as the computer, ready for a search at ply 1. Also the one-line steps of a
// search node (generate, save, make, unmake) on a Chess, so that the tests of
// move generation and make/unmake read as the search's own loop.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "console/console_clock.h"
#include "search/makemove.h"
#include "search/movegen.h"
#include "search/search.h"
#include "search/setup.h"
#include "support/chess_fixture.h"
#include "support/memory_console.h"

namespace vantrell::testing {

// Generates the moves of pos.sideToMove into the ply's list, as the search does.
inline void generateAt(Chess& c, int ply) {
    generateMoves(c.pos, c.t.lists, ply, c.t.iterationDepth);
}

// Saves the node at ply p, its side to move being pos.sideToMove.
inline void saveAt(Chess& c, int p) {
    saveNode(c.pos, c.t.make, p);
}

// Makes the move at ply p; index is its place in the ply's list.
inline void makeAt(Chess& c, int p, const Move& move, int index) {
    makeSearchMove(c.pos, c.t.make, c.t.lists, p, move, index);
}

inline void unmakeAt(Chess& c, int p, const Move& move) {
    unmakeSearchMove(c.pos, c.t.make, p, move);
}

class SearchFixture : public ::testing::Test {
  protected:
    SearchFixture()
        : chess(std::make_unique<Chess>()), pos(chess->pos), t(chess->t), clock(&console) {
        t.clock = &clock;
    }

    // Loads the position into the same tables (what the last search left in the
    // ordering tables stays) and builds what a think builds before its first search.
    void load(const std::string& fen) {
        std::string error;
        ASSERT_TRUE(readFen(fen, pos, t, &error)) << fen << ": " << error;
        prepare();
    }

    void prepare() {
        buildPieceList(pos);
        countPawnsOnFiles(pos);
        t.lists.promotionChoice.fill(0);
        t.make.ply = 1;
        t.search.searchAborted = false;
        t.search.stopThinking = false;
        t.search.abortedOnFirstRootMove = false;
        t.search.thinkLimitSeconds = 32767;
        t.search.timeCredit = 0;
        t.search.thinkStartHundredths = timeStamp(t);
    }

    // One iteration at ply 1 with the full window.
    std::int32_t searchRoot(int depth) {
        t.make.ply = 1;
        t.iterationDepth = depth;
        t.search.nodeCount = 0;
        return search(pos, t, -searchWindow, searchWindow, depth);
    }

    MemoryConsole console;
    std::unique_ptr<Chess> chess;
    Position& pos;
    SearchTables& t;
    ConsoleClock clock;
};

}  // namespace vantrell::testing
