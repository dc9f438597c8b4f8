#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "search/think.h"
#include "search_fixture.h"
#include "server/link_server_side.h"
#include "support/fake_link.h"

namespace vantrell::testing {
namespace {

class AlphaBetaTest : public SearchFixture {};

TEST_F(AlphaBetaTest, MateScoresCountPliesFromTheRoot) {
    struct Case {
        const char* fen;
        int depth;
        std::int32_t score;
        const char* best;
    };
    const Case cases[] = {
        // Back-rank mate in one: the opponent, mated at ply 2, scores -9999997.
        {"6k1/5ppp/8/8/8/8/5PPP/4R1K1 w - - 0 1", 1, 9999997, "e1e8"},
        // Mate in two (Re8+ Rxe8 Rxe8#): mated at ply 4.
        {"r5k1/5ppp/8/8/8/8/4RPPP/4R1K1 w - - 0 1", 4, 9999995, "e2e8"},
        // The same as Black.
        {"4r1k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", 2, 9999997, "e8e1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        load(c.fen);
        EXPECT_EQ(searchRoot(c.depth), c.score);
        EXPECT_EQ(t.search.rootScore, c.score);
        EXPECT_EQ(coordText(t.search.rootBestMove).str(), c.best);
        EXPECT_FALSE(t.search.searchAborted);
    }
}

TEST_F(AlphaBetaTest, NoLegalMoveAtTheRoot) {
    // Stalemate: the king has pseudo-legal moves, all of them illegal.
    load("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    t.search.rootBestMove = mv("a1a2");
    EXPECT_EQ(searchRoot(3), 0);
    EXPECT_GT(t.search.rootMoveCount, 0);
    EXPECT_FALSE(t.search.rootLegalMoveFound);
    EXPECT_EQ(t.search.nodeCount, 0u);
    EXPECT_EQ(t.search.rootBestMove, mv("a1a2"));

    // Checkmate: in check the list holds legal moves only, so it is empty.
    load("4R1k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1");
    EXPECT_EQ(searchRoot(3), -mateScore + 1);
    EXPECT_EQ(t.search.rootMoveCount, 0);
}

// A position no game can reach, handed to the engine past every reader: the side
// to move could take a king (the side not to move in check, the kings side by
// side), and the search keeps no king that has been taken. The engine does not
// think on it: no root move, no best move, the board as it was.
TEST_F(AlphaBetaTest, NoThinkOnAnImpossiblePosition) {
    const auto kingsSideBySide = [](Position& p) {
        p.board[4][4] = Empty;      // d5
        p.board[4][5] = BlackKing;  // d4, beside the king on e3
    };
    const auto sideNotToMoveInCheck = [](Position& p) {
        p.sideToMove = p.computerColor = White;
        p.opponentColor = Black;
    };
    const struct {
        const char* fen;
        void (*spoil)(Position&);
    } cases[] = {
        {"rnbqkbnr/ppppp1pp/8/7Q/8/8/PPPPPPPP/RNB1KBNR b KQkq - 0 1", sideNotToMoveInCheck},
        {"8/8/8/3k4/8/4K3/8/8 w - - 0 1", kingsSideBySide},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        load(c.fen);
        c.spoil(pos);
        const Board before = pos.board;
        t.search.rootBestMove = mv("a1a2");
        t.limits.maxDepth = 6;
        searchPosition(pos, t, 5);
        EXPECT_EQ(t.search.rootMoveCount, 0);
        EXPECT_FALSE(t.search.rootLegalMoveFound);
        EXPECT_TRUE(t.search.rootBestMove.isNull());
        EXPECT_EQ(pos.board, before);
        ThinkRequest request;
        request.thinkLimitSeconds = 5;
        EXPECT_EQ(think(pos, t, request), ThinkOutcome::NoMove);
        request.ponder = true;
        EXPECT_EQ(think(pos, t, request), ThinkOutcome::Pondered);
        EXPECT_EQ(pos.board, before);
    }
}

TEST_F(AlphaBetaTest, StalemateBelowTheRootScoresZero) {
    // The same stalemate as the opponent's node at ply 2.
    load("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    pos.computerColor = White;  // Black, to move, is the opponent
    pos.opponentColor = Black;
    prepare();
    t.make.ply = 2;
    EXPECT_EQ(search(pos, t, -searchWindow, searchWindow, 3), 0);
}

TEST_F(AlphaBetaTest, ASideInCheckIsSearchedOnePlyDeeper) {
    // Black in check from the rook with two evasions: depth 0 becomes depth 1.
    load("k6R/8/8/8/8/8/8/K7 b - - 0 1");
    searchRoot(0);
    EXPECT_EQ(t.search.nodeCount, 2u);
    EXPECT_EQ(coordText(t.search.rootBestMove).str().substr(0, 2), "a8");

    // Not in check: depth 0 is a leaf.
    load("k7/8/8/8/8/8/8/K6R b - - 0 1");
    searchRoot(0);
    EXPECT_EQ(t.search.nodeCount, 0u);

    // At the last ply there is no extension and no room: the node is evaluated.
    load("k6R/8/8/8/8/8/8/K7 b - - 0 1");
    pos.computerColor = White;  // Black, to move at the even ply 20, is the opponent
    pos.opponentColor = Black;
    prepare();
    t.make.ply = maxPly;
    t.search.nodeCount = 0;
    search(pos, t, -searchWindow, searchWindow, 3);
    EXPECT_EQ(t.search.nodeCount, 0u);
    EXPECT_EQ(t.pv.pvLength[maxPly], maxPly);
}

TEST_F(AlphaBetaTest, FailHardCutOffRecordsKillerAndHistory) {
    load("4k3/8/8/3q4/4P3/8/8/3QK3 w - - 0 1");
    // Every move scores far above beta: the first legal move cuts off.
    const std::int32_t beta = -5000000;
    t.make.ply = 1;
    EXPECT_EQ(search(pos, t, beta - 1, beta, 1), beta);
    const Move first = t.lists.moveList[1][1];
    EXPECT_EQ(t.order.killerMove[1], first);
    EXPECT_EQ(t.search.nodeCount, 1u);
    EXPECT_EQ(t.order.historyCount[first.fromFile][first.fromRow][first.toFile][first.toRow], 0);

    // Below the root the same cut-off counts in the history table.
    load("4k3/8/8/3q4/4P3/8/8/3QK3 w - - 0 1");
    pos.computerColor = Black;  // White, to move at ply 2, is the opponent
    pos.opponentColor = White;
    prepare();
    t.make.ply = 2;
    EXPECT_EQ(search(pos, t, beta - 1, beta, 2), beta);
    const Move cut = t.lists.moveList[2][1];
    EXPECT_EQ(t.order.killerMove[2], cut);
    EXPECT_EQ(t.order.historyCount[cut.fromFile][cut.fromRow][cut.toFile][cut.toRow], 1);
}

TEST_F(AlphaBetaTest, PrincipalVariationRows) {
    load("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    searchRoot(1);
    EXPECT_EQ(t.pv.pvLength[1], 2);
    EXPECT_EQ(t.pv.pvMove[1][1], t.search.rootBestMove);
    EXPECT_EQ(t.search.bestLineLength, 1);

    searchRoot(2);
    EXPECT_EQ(t.pv.pvLength[1], 3);
    EXPECT_EQ(t.pv.pvMove[1][1], t.search.rootBestMove);
    EXPECT_EQ(t.search.bestLine[2], t.pv.pvMove[2][1]);
    EXPECT_EQ(pos.board[t.pv.pvMove[2][1].fromFile][t.pv.pvMove[2][1].fromRow] != Empty, true);
    EXPECT_EQ(t.search.bestLineLength, 2);
}

TEST_F(AlphaBetaTest, SevenCharacterNotationIsCutOnlyInTheBestLine) {
    // exd8=Q+ wins the queen with check along d8-h4.
    load("3q4/4P3/8/8/7k/8/8/K7 w - - 0 1");
    searchRoot(1);
    EXPECT_EQ(t.pv.pvText[1][1].view(), "exd8=Q+");
    EXPECT_EQ(t.search.bestLineNotation[1].view(), "exd8=Q");
}

TEST_F(AlphaBetaTest, TimeUpStopsAndUnwinds) {
    const char* fen = "r1bqr1k1/pp1p1ppp/2p5/8/3N1Q2/P2BB3/1PP2PPP/R3K2R b KQ - 0 12";
    load(fen);
    console.clockStepPerRead = 0;
    searchRoot(4);
    const std::uint32_t fullNodes = t.search.nodeCount;
    ASSERT_FALSE(t.search.searchAborted);

    // Each clock read (one per node) now lets 0.01 s pass; the limit falls
    // after the first root move and well before the end.
    load(fen);
    console.clockStepPerRead = 1;
    const long before = console.clock;
    searchRoot(4);
    const long fullReads = console.clock - before;

    load(fen);
    t.search.rootBestMove = Move{};
    t.search.thinkLimitSeconds = static_cast<std::int32_t>(fullReads * 3 / 4 / 100);
    searchRoot(4);
    EXPECT_TRUE(t.search.searchAborted);
    EXPECT_TRUE(t.search.stopThinking);
    EXPECT_LT(t.search.nodeCount, fullNodes);
    EXPECT_GE(t.search.elapsedSeconds, t.search.thinkLimitSeconds);
    // The best move so far, with its line, from this very iteration.
    ASSERT_FALSE(t.search.abortedOnFirstRootMove);
    EXPECT_FALSE(t.search.rootBestMove.isNull());
    EXPECT_EQ(t.search.bestLine[1], t.search.rootBestMove);
    EXPECT_EQ(t.pv.pvMove[1][1], t.search.rootBestMove);
    // A search entered once stopped does nothing.
    const std::uint32_t nodes = t.search.nodeCount;
    search(pos, t, -searchWindow, searchWindow, 4);
    EXPECT_EQ(t.search.nodeCount, nodes);
}

TEST_F(AlphaBetaTest, StopDuringTheFirstRootMoveIsMarked) {
    load("r1bqr1k1/pp1p1ppp/2p5/8/3N1Q2/P2BB3/1PP2PPP/R3K2R b KQ - 0 12");
    t.search.thinkLimitSeconds = 0;  // the first interior node to finish stops
    t.search.rootScore = 1234;
    searchRoot(3);
    EXPECT_TRUE(t.search.searchAborted);
    EXPECT_TRUE(t.search.abortedOnFirstRootMove);
    EXPECT_EQ(t.search.rootScore, 1234);

    // At depth 1 only the root tests the clock, after all its moves, even when a
    // checking move (Rxe3+ comes first here) makes its reply an interior node.
    load("r1bqr1k1/pp1p1ppp/2p5/8/3N1Q2/P2BB3/1PP2PPP/R3K2R b KQ - 0 12");
    t.search.thinkLimitSeconds = 0;
    searchRoot(1);
    EXPECT_TRUE(t.search.searchAborted);
    EXPECT_FALSE(t.search.abortedOnFirstRootMove);
    EXPECT_GT(t.search.nodeCount, static_cast<std::uint32_t>(t.search.rootMoveCount));
}

TEST_F(AlphaBetaTest, ElapsedTimeCountsAcrossMidnight) {
    console.setTime(23, 59, 59, 50);
    t.search.thinkStartHundredths =
        static_cast<std::int32_t>(console.timeOfDay().totalHundredths());
    console.setTime(0, 0, 1, 0);
    EXPECT_EQ(secondsSinceThinkStart(t), 2);  // 1.5 s, rounded

    // A search that runs over midnight still stops on time.
    load("r1bqr1k1/pp1p1ppp/2p5/8/3N1Q2/P2BB3/1PP2PPP/R3K2R b KQ - 0 12");
    console.setTime(23, 59, 59, 0);
    t.search.thinkStartHundredths =
        static_cast<std::int32_t>(console.timeOfDay().totalHundredths());
    console.clockStepPerRead = 1;
    t.search.thinkLimitSeconds = 3;
    searchRoot(6);
    EXPECT_TRUE(t.search.searchAborted);
    EXPECT_GE(t.search.elapsedSeconds, 3);
    EXPECT_LT(t.search.elapsedSeconds, 10);
}

class PonderingSearchTest : public SearchFixture {
  protected:
    PonderingSearchTest() : link(console), watch(link, &console) { t.ponderWatch = &watch; }

    void ponderOn(const char* arrivals) {
        load("r1bqr1k1/pp1p1ppp/2p5/8/3N1Q2/P2BB3/1PP2PPP/R3K2R b KQ - 0 12");
        t.search.pondering = true;
        t.search.thinkLimitSeconds = 0;  // never looked at while pondering
        link.arrive(arrivals);
    }

    FakeLink link;
    LinkServerSide watch;
};

TEST_F(PonderingSearchTest, OtherCharactersAndTheClockDoNotStopIt) {
    ponderOn("abc%");
    console.clockStepPerRead = 100;
    searchRoot(3);
    EXPECT_FALSE(t.search.searchAborted);
    EXPECT_TRUE(t.search.pondering);
    EXPECT_EQ(link.taken, "abc%");
    EXPECT_GT(t.search.elapsedSeconds, 10);
}

TEST_F(PonderingSearchTest, BoardLineStopsIt) {
    ponderOn("ab\n\r<12> rnbq");
    searchRoot(4);
    EXPECT_TRUE(t.search.searchAborted);
    EXPECT_TRUE(t.search.stopThinking);
    EXPECT_FALSE(t.search.pondering);
    EXPECT_FALSE(t.search.gameEndedWhilePondering);
    EXPECT_EQ(link.taken, "ab\n\r<12> ");  // the rest is left for the board-line parser
}

TEST_F(PonderingSearchTest, EndOfGameStopsItAndMarksTheGameEnded) {
    ponderOn("\n\r{Game 12 (a vs. b) a resigns} 1-0\n\r");
    searchRoot(4);
    EXPECT_TRUE(t.search.searchAborted);
    EXPECT_FALSE(t.search.pondering);
    EXPECT_TRUE(t.search.gameEndedWhilePondering);
    EXPECT_EQ(link.taken, "\n\r{Game 12 (a vs. b) a resigns} 1-0\n");
}

// What somebody types can hold anything: a board line's start, braces, the end
// of a game. None of it stops the pondering, nor does the "Creating" notice or a
// '<' in the middle of a line.
TEST_F(PonderingSearchTest, ChatAndOtherLinesDoNotStopIt) {
    ponderOn(
        "\n\rAlice says: <12> {Game 12 (a vs. b) a resigns} 1-0\n\r"
        "Alice(1500)[12] whispers: }}} {Game 12\n\r"
        "{Game 12 (Vantrell vs. Alice) Creating unrated blitz match.}\n\r"
        "x <12> y\n\r");
    searchRoot(3);
    EXPECT_FALSE(t.search.searchAborted);
    EXPECT_TRUE(t.search.pondering);
    EXPECT_FALSE(t.search.gameEndedWhilePondering);
}

TEST_F(PonderingSearchTest, AWaitingKeyGoesFirst) {
    ponderOn("\n\r<12> ");
    console.pushKeys("x");
    searchRoot(3);
    EXPECT_EQ(link.typed, "x");
    EXPECT_EQ(link.taken, "\n\r<12> ");
    EXPECT_TRUE(t.search.searchAborted);
}

}  // namespace
}  // namespace vantrell::testing
