// The strong search: it finds the tactics of test positions at a fixed depth,
// plays only moves chess's rules allow through a whole game, keeps repetitions
// and the fifty-move rule, and leaves the position it was given as it was.
#include "search/strong/strong_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "board/chess_rules.h"

namespace vantrell {
namespace {

// Never stops the search; keeps the iterations it was told of.
class FullDepth final : public StrongWatch {
  public:
    bool timeToStop(std::uint64_t) override { return false; }
    bool mayStartIteration(int) override { return true; }
    void iterationDone(const StrongIteration& it) override { iterations.push_back(it); }
    std::vector<StrongIteration> iterations;
};

ChessPosition chessFrom(const std::string& fen) {
    ChessPosition pos;
    std::string why;
    EXPECT_TRUE(readFen(fen, pos, &why)) << fen << ": " << why;
    return pos;
}

Position engineFrom(const ChessPosition& chess) {
    Position pos;
    setEnginePosition(chess, pos);
    return pos;
}

// The chess move the search's move stands for; nothing when it is not legal.
std::optional<ChessMove> chessMoveOf(const ChessPosition& pos, const StrongMove& m) {
    if (m.isNull()) return std::nullopt;
    std::string text = coordText(m.move).str();
    if (m.promotion != NoKind) text += pieceLetter(makePiece(m.promotion, Black));
    return readUciMove(pos, text);
}

struct Problem {
    const char* name;
    const char* fen;
    const char* best;  // standard algebraic; the suite's best moves, any of them
    int depth;
    bool mates;  // the score is a mate for the side to move
};

TEST(StrongSearchTest, FindsTheTacticsOfTestPositions) {
    const Problem problems[] = {
        {"WAC.003", "5rk1/1ppb3p/p1pb4/6q1/3P1p1r/2P1R2P/PP1BQ1P1/5RKN w - -", "Rg3", 7, false},
        {"WAC.004", "r1bq2rk/pp3pbp/2p1p1pQ/7P/3P4/2PB1N2/PP3PPR/2KR4 w - -", "Qxh7+", 6, true},
        {"WAC.009", "3q1rk1/p4pp1/2pb3p/3p4/6Pr/1PNQ4/P1PB1PP1/4RRK1 b - -", "Bh2+", 7, true},
        {"WAC.012", "4k1r1/2p3r1/1pR1p3/3pP2p/3P2qP/P4N2/1PQ4P/5R1K b - -", "Qxf3+", 6, true},
        {"WAC.014", "r2rb1k1/pp1q1p1p/2n1p1p1/2bp4/5P2/PP1BPR1Q/1BPN2PP/R5K1 w - -", "Qxh7+", 8,
         true},
        {"WAC.022", "r1bqk2r/ppp1nppp/4p3/n5N1/2BPp3/P1P5/2P2PPP/R1BQK2R w KQkq -", "Ba2 Nxf7", 7,
         false},
    };
    for (const Problem& p : problems) {
        SCOPED_TRACE(p.name);
        const ChessPosition chess = chessFrom(p.fen);
        const Position pos = engineFrom(chess);
        StrongSearch search;
        FullDepth watch;
        StrongRequest request;
        request.maxDepth = p.depth;
        const StrongResult result = search.think(pos, request, watch);
        const std::optional<ChessMove> played = chessMoveOf(chess, result.best);
        ASSERT_TRUE(played);
        std::istringstream best(p.best);
        const std::vector<std::string> bestMoves{std::istream_iterator<std::string>(best), {}};
        EXPECT_NE(std::find(bestMoves.begin(), bestMoves.end(), sanText(chess, *played)),
                  bestMoves.end())
            << sanText(chess, *played) << " is none of " << p.best;
        EXPECT_EQ(strongMateMoves(result.score) > 0, p.mates) << result.score;
        // The position handed in is the one still there.
        EXPECT_EQ(strongKey(pos), strongKey(chess));
        // Every iteration's line is a line of legal moves.
        ASSERT_FALSE(watch.iterations.empty());
        for (const StrongIteration& it : watch.iterations) {
            ChessPosition line = chess;
            for (const StrongMove& m : it.line) {
                const std::optional<ChessMove> legal = chessMoveOf(line, m);
                ASSERT_TRUE(legal) << "depth " << it.depth;
                playChessMove(line, *legal);
            }
        }
    }
}

// Lines are followed past twenty plies: with queens checking on open boards,
// the checks extended below the search reach beyond them.
TEST(StrongSearchTest, FollowsLinesPastTwentyPlies) {
    const ChessPosition chess = chessFrom("7k/8/6Q1/8/8/8/1q3PPP/6K1 w - - 0 1");
    StrongSearch search;
    FullDepth watch;
    StrongRequest request;
    request.maxDepth = 11;
    search.think(engineFrom(chess), request, watch);
    int deepest = 0;
    for (const StrongIteration& it : watch.iterations)
        deepest = std::max(deepest, it.selectiveDepth);
    EXPECT_GT(deepest, 21);
}

// A game of the strong search against itself from positions rich in castling,
// en passant and promotions: every move it chooses is legal, and it sees the
// end of the game (no move) when there is one.
TEST(StrongSearchTest, PlaysOnlyLegalMovesThroughAGame) {
    const char* starts[] = {
        "r3k2r/pPp1qppp/2n2n2/3pP3/1b2P3/2N2N2/P1PB1PpP/R3K2R w KQkq d6 0 1",
        "8/1P4k1/8/3pP3/8/8/5Kp1/8 w - d6 0 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    };
    for (const char* start : starts) {
        SCOPED_TRACE(start);
        ChessPosition chess = chessFrom(start);
        StrongSearch search;
        search.setHashMegabytes(1);
        std::vector<std::uint64_t> history;
        for (int ply = 0; ply < 80; ++ply) {
            const std::vector<ChessMove> legal = chessLegalMoves(chess);
            FullDepth watch;
            StrongRequest request;
            request.maxDepth = 3;
            request.history = history;
            request.halfmoveClock = chess.halfmoveClock;
            const StrongResult result = search.think(engineFrom(chess), request, watch);
            if (legal.empty()) {
                EXPECT_TRUE(result.best.isNull());
                break;
            }
            const std::optional<ChessMove> played = chessMoveOf(chess, result.best);
            ASSERT_TRUE(played) << "ply " << ply << " in " << fenText(chess);
            history.push_back(strongKey(chess));
            playChessMove(chess, *played);
        }
    }
}

// The side ahead never steers into a repetition or past the fifty-move rule; a
// position already met in the game is a draw.
TEST(StrongSearchTest, KeepsRepetitionsAndTheFiftyMoveRule) {
    {
        // White is winning; after h8h7 Black's e7d8 would stand for the third time.
        ChessPosition chess = chessFrom("3k4/7R/5pB1/5K2/4PP1p/8/7r/8 w - - 1 48");
        std::vector<std::uint64_t> history;
        for (const char* text : {"h7h8", "d8e7", "h8h7", "e7d8", "h7h8", "d8e7"}) {
            history.push_back(strongKey(chess));
            const std::optional<ChessMove> m = readUciMove(chess, text);
            ASSERT_TRUE(m);
            playChessMove(chess, *m);
        }
        StrongSearch search;
        FullDepth watch;
        StrongRequest request;
        request.maxDepth = 8;
        request.history = history;
        request.halfmoveClock = chess.halfmoveClock;
        const StrongResult result = search.think(engineFrom(chess), request, watch);
        const std::optional<ChessMove> played = chessMoveOf(chess, result.best);
        ASSERT_TRUE(played);
        EXPECT_NE(uciText(*played), "h8h7");
        EXPECT_GT(result.score, 100);
    }
    {
        // 99 half-moves gone: only the pawn's move keeps the game going.
        const ChessPosition chess = chessFrom("4k3/8/8/8/8/8/4P3/R3K3 w - - 99 80");
        StrongSearch search;
        FullDepth watch;
        StrongRequest request;
        request.maxDepth = 5;
        request.halfmoveClock = chess.halfmoveClock;
        const StrongResult result = search.think(engineFrom(chess), request, watch);
        const std::optional<ChessMove> played = chessMoveOf(chess, result.best);
        ASSERT_TRUE(played);
        EXPECT_EQ(uciText(*played).substr(0, 2), "e2");
        EXPECT_GT(result.score, 100);
    }
}

TEST(StrongSearchTest, KeysAgreeBetweenTheTwoFormsOfAPosition) {
    // Castling rights, an en-passant capture that can be made, one that cannot.
    for (const char* fen :
         {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1",
          "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "4k3/8/8/3p3P/8/8/8/4K3 w - d6 0 1"}) {
        const ChessPosition chess = chessFrom(fen);
        EXPECT_EQ(strongKey(engineFrom(chess)), strongKey(chess)) << fen;
    }
    EXPECT_NE(strongKey(chessFrom("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1")),
              strongKey(chessFrom("r3k2r/8/8/8/8/8/8/R3K2R w Kkq - 0 1")));
    EXPECT_NE(strongKey(chessFrom("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1")),
              strongKey(chessFrom("4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1")));
    EXPECT_NE(strongKey(chessFrom("4k3/8/8/8/8/8/8/4K3 w - - 0 1")),
              strongKey(chessFrom("4k3/8/8/8/8/8/8/4K3 b - - 0 1")));
}

}  // namespace
}  // namespace vantrell
