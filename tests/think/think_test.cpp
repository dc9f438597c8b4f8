/*
 * Runs whole computer moves through computerMove and checks what they leave behind: the iteration
 * reports, the think rows on the screen, the board, the move history and the game record. A test
 * usually loads a position, adjusts the limits and calls computersTurn, which blocks until the
 * move is decided. Tests of a resumed think make two such calls with the opponent's reply entered
 * between them, since the second call builds on what the first left in the engine. A few tests
 * skip the search and hand reports straight to the think view or numbers to shortNumber.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/think_view.h"
#include "game/computer_move.h"
#include "think_fixture.h"

namespace vantrell::thinktest {
namespace {

// The helper uses ASSERT macros, and a fatal failure returns only from the function it occurs in.
// Tests therefore call it inside ASSERT_NO_FATAL_FAILURE, so that they stop too instead of going
// on with a half-prepared game.
class ThinkTest : public ThinkFixture {
  protected:
    // Thinks to depth 4 in an open game, then lets the person answer with the
    // predicted reply, so that the next think resumes two plies shallower.
    void thinkThenPlayPredictedReply() {
        load("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
        g.settings.maxDepth = 4;
        computersTurn();
        ASSERT_EQ(g.engine.think.resumeDepth, 2);
        const Move reply = g.engine.think.predictedReplyMove;
        ASSERT_FALSE(reply.isNull());
        // The piece is copied to its target before its own square is emptied; the other order
        // would lose it. Overwriting the target also covers an ordinary capture.
        g.pos.board[reply.toFile][reply.toRow] = g.pos.board[reply.fromFile][reply.fromRow];
        g.pos.board[reply.fromFile][reply.fromRow] = Empty;
        rememberMove(g.progress, reply, Black);
        // Black's reply completes full move 1, so the next think files its move under number 2.
        ++g.progress.moveNumber;
        g.progress.predictedReplyPlayed = true;
        // Dropping the first think's reports lets the caller index from 0 and count only the
        // iterations of the resumed think.
        recorded.reports.clear();
    }
};

TEST_F(ThinkTest, MateInOneIsShownAndPlayed) {
    load("6k1/5ppp/8/8/8/8/5PPP/4R1K1 w - - 0 1");
    g.settings.maxDepth = 6;
    computersTurn();
    // Scores are in hundredths of a pawn, and a nearer mate scores higher: 9999997 is shown as
    // Mat01, 9999995 as Mat02.
    EXPECT_EQ(g.engine.search.rootScore, 9999997);
    ASSERT_EQ(recorded.reports.size(), 1u);  // a mate ends the series
    // With zero whole seconds elapsed the rate is given as three times the node count, which
    // avoids dividing by zero.
    EXPECT_EQ(thinkRow(1), "D: 1  T: 0  N: " + std::to_string(g.engine.search.nodeCount) +
                               "  nps: " + std::to_string(g.engine.search.nodeCount * 3));
    EXPECT_EQ(thinkRow(2), "score: Mat01");
    EXPECT_EQ(thinkRow(3), "pv: Re8#");
    EXPECT_EQ(con.screen.cell(44, 2).color, 3);
    EXPECT_EQ(g.engine.think.whisperScoreLine, "whisper score: Mat01  pv: Re8#");
    // The board is indexed by file, then by row counted from the eighth rank, so e8 is [5][1] and
    // b2 is [2][7].
    EXPECT_EQ(g.pos.board[5][1], WhiteRook);
    // The mate mark belongs to the displayed line only. The record keeps the move as "Re8+", and
    // its pv is empty because nothing follows the mating move.
    EXPECT_EQ(g.record.gameRecord, "1. Re8+ {score : 99999.97 pv : }");
    EXPECT_EQ(g.progress.moveHistory[1][White].str(), "e1e8");
}

TEST_F(ThinkTest, BeingMatedIsShownWithTheOpponentsMark) {
    // Whatever White plays, Qg2 mates.
    load("8/8/8/8/8/6q1/P4k2/7K w - - 0 1");
    g.settings.maxDepth = 6;
    computersTurn();
    EXPECT_EQ(g.engine.search.rootScore, -9999996);
    // An iteration fills three rows, so depth 2 starts at row 4 and its score is on row 5. Depth 2
    // is the first that can see the mate, as it takes White's move and Black's answer.
    EXPECT_EQ(thinkRow(5), "score: -Mat01");
    EXPECT_EQ(thinkRow(6).substr(0, 4), "pv: ");
    // a3 (or a4) and then Qg2# or Qh3#: the opponent's "+ " became the mark.
    const std::string pv = thinkRow(6);
    EXPECT_EQ(pv.back(), '#');
    EXPECT_EQ(pv.find('+'), std::string::npos);
    // The last five characters are a space and the mating move, such as " Qg2#", so this accepts
    // either mating square.
    EXPECT_EQ(pv.substr(pv.size() - 5, 2), " Q");
    EXPECT_EQ(recorded.reports.back().scoreText, "-Mat01");
}

TEST_F(ThinkTest, NoTimeStillCompletesTheFirstIteration) {
    load("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    g.settings.maxThinkSeconds = 0;
    g.settings.maxDepth = 10;
    const Board before = g.pos.board;
    computersTurn();
    ASSERT_EQ(recorded.reports.size(), 2u);
    // The starting position has 20 legal moves, giving 20 nodes at depth 1 and a shown rate of 20
    // * 3 = 60.
    EXPECT_EQ(thinkRow(1), "D: 1  T: 0  N: 20  nps: 60");
    // The second iteration searches nothing and ends the series.
    EXPECT_EQ(thinkRow(4), "D: 2  T: 0  N: 0  nps: 0");
    EXPECT_EQ(g.engine.search.elapsedSeconds, 0);
    EXPECT_NE(g.pos.board, before);
    const Move played = g.engine.search.rootBestMove;
    EXPECT_EQ(g.progress.moveHistory[1][White], coordText(played));
    EXPECT_FALSE(g.record.gameRecord.empty());
}

TEST_F(ThinkTest, NoTimeWithACheckingFirstMoveStillPlaysAFreshMove) {
    // Rxe3+ is tried first and its reply is searched deeper (check): the first
    // iteration must still finish rather than stop inside it.
    load("r1bqr1k1/pp1p1ppp/2p5/8/3N1Q2/P2BB3/1PP2PPP/R3K2R b KQ - 0 12");
    g.settings.maxThinkSeconds = 0;
    // A move from a1 to a1 can never be chosen, so finding it afterwards would mean that a stale
    // best move had been played.
    g.engine.search.rootBestMove = mv("a1a1");
    computersTurn();
    ASSERT_GE(recorded.reports.size(), 1u);
    EXPECT_EQ(recorded.reports[0].depth, 1);
    EXPECT_NE(g.engine.search.rootBestMove, mv("a1a1"));
    // The history index is 1 although the FEN says move 12: loading a position does not take over
    // its move number.
    EXPECT_EQ(g.progress.moveHistory[1][Black], coordText(g.engine.search.rootBestMove));
}

// The king is in check from a8, and the rook on b2 covers a2 and b1, so taking that rook is the
// only legal move. The depth limit of 10 shows that the single report is not due to the limit.
TEST_F(ThinkTest, OnlyMoveIsPlayedAfterTheFirstIteration) {
    load("r6k/8/8/8/8/8/1r6/K7 w - - 0 1");
    g.settings.maxDepth = 10;
    computersTurn();
    ASSERT_EQ(recorded.reports.size(), 1u);
    EXPECT_EQ(g.progress.moveHistory[1][White].str(), "a1b2");
    EXPECT_EQ(g.pos.board[2][7], WhiteKing);
}

TEST_F(ThinkTest, NoLegalMoveEndsTheGameWithoutPlaying) {
    const char* positions[] = {
        "4R1k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1",  // checkmated
        "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",         // stalemated
    };
    for (const char* fen : positions) {
        SCOPED_TRACE(fen);
        load(fen);
        // The previous position ended the game, so the flag must be cleared or the check below
        // would pass without proving anything for this one.
        g.progress.gameOver = false;
        const Board before = g.pos.board;
        computersTurn();
        EXPECT_TRUE(g.progress.gameOver);
        EXPECT_EQ(g.pos.board, before);
        EXPECT_EQ(g.record.lastRecordedColor, NoColor);
        EXPECT_TRUE(g.record.gameRecord.empty());
        EXPECT_TRUE(g.progress.moveHistory[1][Black].empty());
        EXPECT_TRUE(con.tones.empty());
    }
}

TEST_F(ThinkTest, RowsScrollFromTheEighthIterationAndStayOnTheRight) {
    load("8/8/8/4k3/8/8/4P3/4K3 w - - 0 1");
    g.settings.maxDepth = 9;
    // Something is already on the screen below the think area and left of it.
    con.gotoXY(1, 22);
    con.write("Your move:");
    computersTurn();
    ASSERT_EQ(recorded.reports.size(), 9u);
    EXPECT_EQ(thinkRow(1).substr(0, 5), "D: 3 ");
    EXPECT_EQ(thinkRow(16).substr(0, 5), "D: 8 ");
    EXPECT_EQ(thinkRow(19).substr(0, 5), "D: 9 ");
    EXPECT_EQ(thinkRow(20).substr(0, 7), "score: ");
    EXPECT_EQ(thinkRow(21).substr(0, 4), "pv: ");
    for (int line = 22; line <= 25; ++line) EXPECT_EQ(thinkRow(line), "") << line;
    // Text left of the rows and below them must survive, so the scrolling may move only the think
    // area and not the whole screen.
    EXPECT_EQ(con.screen.text(1, 22, 10), "Your move:");
    for (int line = 1; line <= 21; ++line) {
        EXPECT_EQ(con.screen.text(42, line, 2), "  ") << line;  // between board and rows
        EXPECT_LE(thinkRow(line).size(), 37u);
    }
}

TEST_F(ThinkTest, LongRowsAreCutAtTheScreenEdge) {
    IterationReport report;
    report.thinkRow = 4;
    report.statsRow = "D: 1";
    report.scoreRow = "score: +0.00";
    report.pvRow = "pv: " + std::string(60, 'x');
    state->thinkView.iterationDone(report);
    // The rows start at column 44 and are 37 wide: "pv: " takes 4, leaving 33 for the line.
    // Without a space there is no move boundary to cut at, so the text is cut at the edge.
    EXPECT_EQ(con.screen.text(44, 6, 37), "pv: " + std::string(33, 'x'));
    // Nothing may wrap on to the start of the next screen line.
    EXPECT_EQ(con.screen.text(1, 7, 5), "     ");
}

TEST_F(ThinkTest, ARowPastTheScreenEdgeWritesItsFiguresShortAndKeepsWholeMoves) {
    IterationReport report;
    report.thinkRow = 1;
    report.depth = 10;
    report.seconds = 15;
    report.nodes = 28800588;
    report.nodesPerSecond = 1920039;
    report.statsRow = "D: 10  T: 15  N: 28800588  nps: 1920039";  // 39 characters
    report.scoreRow = "score: +0.25";
    report.pvRow = "pv: Nf3 Nc6 Bb5 a6 Ba4 Nf6 o-o Be7 Re1 b5 ";
    state->thinkView.iterationDone(report);
    EXPECT_EQ(thinkRow(1), "D: 10  T: 15  N: 28.8M  nps: 1.92M");
    // The row up to Be7 is 34 characters long; " Re1" would make it 38, one past the edge, so the
    // whole move is dropped.
    EXPECT_EQ(thinkRow(3), "pv: Nf3 Nc6 Bb5 a6 Ba4 Nf6 o-o Be7");

    // A row that fits stays as the think wrote it, however large its figures.
    report.thinkRow = 4;
    report.depth = 9;
    report.statsRow = "D: 9  T: 15  N: 28800588  nps: 192003";  // 37 characters
    report.pvRow = "pv: Nf3 Nc6 Bb5 a6 Ba4 Nf6 o-o Be7 ";
    state->thinkView.iterationDone(report);
    // The rate in the report still holds 1920039 while the row says 192003, so this also shows
    // that a fitting row is taken from its text and not rebuilt from the figures.
    EXPECT_EQ(thinkRow(4), report.statsRow);
    EXPECT_EQ(thinkRow(6), "pv: Nf3 Nc6 Bb5 a6 Ba4 Nf6 o-o Be7");

    // Seconds past the edge as well: they too are written short.
    report.thinkRow = 7;
    report.seconds = 1234567;
    report.nodes = 4294967295u;
    report.nodesPerSecond = 3479;
    report.statsRow = "D: 9  T: 1234567  N: 4294967295  nps: 3479";
    state->thinkView.iterationDone(report);
    EXPECT_EQ(thinkRow(7), "D: 9  T: 1.23M  N: 4.29G  nps: 3.48K");
}

// Figures below 1000 are unchanged. 999499 rounds to 999K, but 999999 would round to 1000K, which
// has four figures, so it becomes 1.00M.
TEST(ShortNumber, KeepsThreeFiguresAndRoundsIntoTheNextUnit) {
    const std::vector<std::pair<std::int64_t, const char*>> cases = {
        {0, "0"},
        {999, "999"},
        {1000, "1.00K"},
        {19200, "19.2K"},
        {192003, "192K"},
        {999499, "999K"},
        {999999, "1.00M"},
        {1920039, "1.92M"},
        {28800588, "28.8M"},
        {4294967295, "4.29G"},
        {-5, "-5"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(shortNumber(value), text) << value;
}

TEST_F(ThinkTest, BlackFirstMoveStartsItsRecordLineWithASpace) {
    load("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    g.settings.maxDepth = 2;
    computersTurn();
    const std::string file = recordFile();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file[0], ' ');
    EXPECT_EQ(file.substr(file.size() - 2), "\r\n");
    EXPECT_NE(file.find(" {score : "), std::string::npos);
    // Black's move completes the full move, so the number advances from 1 to 2.
    EXPECT_EQ(g.progress.moveNumber, 2);
}

TEST_F(ThinkTest, TestModeJudgesBeforePlaying) {
    load("6k1/5ppp/8/8/8/8/5PPP/4R1K1 w - - 0 1");
    g.settings.testMode = true;
    g.settings.testProblemNumber = 0;
    computersTurn();
    // The answer is kept in the record's notation, with "+" even though the move mates.
    EXPECT_EQ(g.tests.testAnswer, "Re8+");
}

TEST_F(ThinkTest, ResumedThinkWithoutTimePlaysThePlannedMove) {
    ASSERT_NO_FATAL_FAILURE(thinkThenPlayPredictedReply());
    // The plan is copied now because the next think may replace it.
    const Move planned = g.engine.think.plannedMove;
    ASSERT_FALSE(planned.isNull());
    const std::string plannedText = g.engine.think.plannedMoveNotation;
    // No time is left for this decision: the third-ply answer is played at once.
    g.engine.search.timeCredit = g.settings.maxThinkSeconds;
    computersTurn();
    ASSERT_EQ(recorded.reports.size(), 1u);
    // Even without time one iteration is reported, at the resume depth plus one: 2 + 1 = 3.
    EXPECT_EQ(recorded.reports[0].depth, 3);
    EXPECT_EQ(g.progress.moveHistory[2][White], coordText(planned));
    EXPECT_EQ(recorded.reports[0].pvRow, "pv: " + plannedText);
    EXPECT_EQ(g.record.gameRecord.substr(0, 3 + plannedText.size()), "2. " + plannedText);
}

TEST_F(ThinkTest, ResumedThinkWithTimeGoesOnToTheDepthLimit) {
    // The first think ends at the depth limit; after the predicted reply the next
    // one resumes two plies shallower and, with time left, goes on to the limit.
    ASSERT_NO_FATAL_FAILURE(thinkThenPlayPredictedReply());
    computersTurn();
    ASSERT_EQ(recorded.reports.size(), 2u);
    EXPECT_EQ(recorded.reports[0].depth, 3);
    EXPECT_EQ(recorded.reports[1].depth, 4);
}

}  // namespace
}  // namespace vantrell::thinktest

namespace vantrell::thinktest {
namespace {

TEST_F(ThinkTest, BookMoveFromTheStandardStart) {
    // The position is set by hand because the fixture's load marks every position as a
    // non-standard start, which keeps the book shut.
    g.pos.board = g.pos.startBoard;
    g.pos.computerColor = White;
    g.pos.opponentColor = Black;
    g.progress.nonStandardStart = false;
    g.settings.bookEnabled = true;
    g.book.folder = VANTRELL_BINARY_DIR;
    serverMode();
    computersTurn();
    // The think switches the book off when it gives no answer, so the flag still being set shows
    // that the move came from the book.
    ASSERT_TRUE(g.settings.bookEnabled) << "no book answer from " << VANTRELL_BINARY_DIR;
    EXPECT_TRUE(recorded.reports.empty());  // nothing was searched
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[0].size(), 4u);
    EXPECT_EQ(link.sent[1], "whisper Opening Book");
    EXPECT_EQ(g.progress.moveHistory[1][White].str(), link.sent[0]);
    EXPECT_EQ(g.record.gameRecord.rfind("1. ", 0), 0u);
    // A book move has no score or line, so its record entry has no braces.
    EXPECT_EQ(g.record.gameRecord.find('{'), std::string::npos);
    EXPECT_FALSE(g.ponder.ponderedLastReply);
}

TEST_F(ThinkTest, NoBookAwayFromTheStandardStart) {
    load("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN1 w Qkq - 0 1");
    g.settings.bookEnabled = true;
    g.book.folder = VANTRELL_BINARY_DIR;
    g.settings.maxDepth = 1;
    computersTurn();
    // The think itself cleared the flag set above, then searched for its move.
    EXPECT_FALSE(g.settings.bookEnabled);
    EXPECT_EQ(recorded.reports.size(), 1u);
}

}  // namespace
}  // namespace vantrell::thinktest
