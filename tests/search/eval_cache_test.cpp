#include "search/eval_cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "search/search_tables.h"
#include "search/setup.h"
#include "search/think.h"

namespace vantrell::testing {
namespace {

struct Searcher {
    Position pos;
    SearchTables t;
};

class LineRecorder final : public ThinkObserver {
  public:
    void iterationDone(const IterationReport& report) override {
        lines.push_back(std::to_string(report.depth) + " " + std::to_string(report.nodes) + " " +
                        std::to_string(report.score) + " " + report.lineText);
    }
    std::vector<std::string> lines;
};

// Every iteration of a think to the depth, as depth, nodes, score and line.
std::vector<std::string> thinkLines(Searcher& s, const std::string& fen, int depth) {
    std::string error;
    EXPECT_TRUE(readFen(fen, s.pos, s.t, &error)) << fen << ": " << error;
    s.t.limits.maxDepth = static_cast<std::int16_t>(depth);
    LineRecorder recorder;
    s.t.observer = &recorder;
    searchPosition(s.pos, s.t, 32767);
    s.t.observer = nullptr;
    return recorder.lines;
}

EvalKey keyOf(const std::string& fen) {
    auto s = std::make_unique<Searcher>();
    std::string error;
    EXPECT_TRUE(readFen(fen, s->pos, s->t, &error)) << fen << ": " << error;
    PieceSets pieces;
    buildPieceSets(s->pos, pieces);
    return evalKey(s->pos, pieces);
}

bool sameKey(const EvalKey& a, const EvalKey& b) {
    return a.codeBits == b.codeBits && a.nonPawnMaterial == b.nonPawnMaterial &&
           a.kings == b.kings && a.state == b.state;
}

// The key tells apart every piece on every square, the side to move and the
// root's material; the move number and the moves that led there do not count.
TEST(EvalCacheTest, KeyTellsPositionsApart) {
    const std::string base = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    const EvalKey key = keyOf(base);
    EXPECT_TRUE(sameKey(
        key, keyOf("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 7 30")));
    const char* others[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",  // side to move
        "r3k2r/p1ppqpb1/bn2pnp1/3Pn3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",  // colour
        "r3k2r/p1ppqpb1/bn2pnp1/3PB3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",  // kind
        "r3k2r/p1ppqpb1/bn2pnp1/3P4/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",   // a piece less
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2NQ3p/PPPBBPPP/R3K2R w KQkq - 0 1",   // a piece moved
    };
    for (const char* fen : others) EXPECT_FALSE(sameKey(key, keyOf(fen))) << fen;

    // An entry answers for its own position only.
    EvalCache::Entry entry{};
    EXPECT_FALSE(entry.holds(key));
    EvalCache::keep(entry, key, true, 0);
    EXPECT_TRUE(entry.holds(key));
    EXPECT_TRUE(entry.inCheck());
    for (const char* fen : others) EXPECT_FALSE(entry.holds(keyOf(fen))) << fen;
    EvalKey otherPhase = key;
    otherPhase.nonPawnMaterial += 330;
    EXPECT_FALSE(entry.holds(otherPhase));
    EvalKey otherKing = key;
    otherKing.kings[0] = 0;
    EXPECT_FALSE(entry.holds(otherKing));
}

// Whole thinks give the same lines, node for node, with the store and without it,
// and with a store that other thinks have already filled.
TEST(EvalCacheTest, ThinksAreTheSameWithAndWithoutTheStore) {
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1",
        "r1b2rk1/ppbn1ppp/4p3/1QP4q/3P4/N4N2/5PPP/R1B2RK1 w - - 0 1",
        "8/8/1p2k1p1/3p3p/1p1P1P1P/1P2PK2/8/8 w - - 3 54",
        "8/p2B4/PkP5/4p1pK/4Pb1p/5P2/8/8 w - - 29 68",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    };
    // The store goes from one think to the next; the other tables start afresh.
    EvalCache store;
    const auto withStore = [&store](const std::string& fen, int depth) {
        auto s = std::make_unique<Searcher>();
        s->t.evalCache = std::move(store);
        const auto lines = thinkLines(*s, fen, depth);
        store = std::move(s->t.evalCache);
        return lines;
    };
    const auto withoutStore = [](const std::string& fen, int depth) {
        auto s = std::make_unique<Searcher>();
        s->t.evalCache.setEnabled(false);
        return thinkLines(*s, fen, depth);
    };
    for (const char* fen : fens) {
        const auto expected = withoutStore(fen, 5);
        ASSERT_FALSE(expected.empty()) << fen;
        auto fresh = std::make_unique<Searcher>();
        EXPECT_EQ(thinkLines(*fresh, fen, 5), expected) << fen;
        EXPECT_EQ(withStore(fen, 5), expected) << fen;
    }
    // And once more, every position now in the store.
    for (const char* fen : fens) EXPECT_EQ(withStore(fen, 4), withoutStore(fen, 4)) << fen;
}

}  // namespace
}  // namespace vantrell::testing
