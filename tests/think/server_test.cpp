#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/computer_move.h"
#include "server/clocks.h"
#include "think_fixture.h"

namespace vantrell::thinktest {
namespace {

// A game on the server: the computer plays White from the Italian opening with
// five minutes each (7 seconds for the move); each node lets 0.01 s pass.
class ServerTest : public ThinkFixture {
  protected:
    void SetUp() override {
        ThinkFixture::SetUp();
        load("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
        serverMode();
        g.settings.maxDepth = 20;
        state->clocks = ServerClocks{300, 300, 0};
        g.progress.moveNumber = 3;
        con.clockStepPerRead = 1;
    }

    // The computer's move of full move n, as the history holds it.
    Move playedMove(int n) const {
        Move m;
        EXPECT_TRUE(parseCoordText(g.progress.moveHistory[n][White].str(), m));
        return m;
    }

    // The server's echo of a move sent in style 10: the board between "<10>" and
    // ">10<", then four prompts.
    static constexpr const char* echo =
        "\n\r<10>\n\r|r n b q k b n r|\n\r>10<\n\rfics% fics% fics% fics% ";
    // The start of the next board line.
    static constexpr const char* boardLine = "\n\r<12> ";

    // The board line that shows the opponent's move arrives after the echo.
    void echoThenBoardLineAfter(long hundredths) {
        link.arrive(echo);
        link.arriveAfter(std::string(boardLine) + "rnbq", hundredths);
    }

    // What the board-line parser does when the opponent played the given move.
    void opponentPlays(const Move& reply) {
        g.pos.board[reply.toFile][reply.toRow] = g.pos.board[reply.fromFile][reply.fromRow];
        g.pos.board[reply.fromFile][reply.fromRow] = Empty;
        rememberMove(g.progress, reply, Black);
        ++g.progress.moveNumber;
        g.progress.predictedReplyPlayed =
            g.engine.think.predictedReplyCoords == coordText(reply) ? 1 : 0;
    }
};

TEST_F(ServerTest, MoveLinesWhispersAndEchoWait) {
    echoThenBoardLineAfter(300);
    computersTurn();
    const Move played = playedMove(3);
    ASSERT_EQ(link.sent.size(), 5u);
    EXPECT_EQ(link.sent[0], "set style 10");
    EXPECT_EQ(link.sent[1], serverMoveText(played, ""));
    EXPECT_EQ(link.sent[2], "set style 12");
    // The whispers are those of the last iteration before the move.
    bool whispered = false;
    for (const IterationReport& r : recorded.reports) {
        whispered =
            whispered || (link.sent[3] == "whisper D: " + r.statsRow.substr(3) &&
                          link.sent[4] == "whisper score: " + r.scoreText + "  pv: " + r.lineText);
    }
    EXPECT_TRUE(whispered) << link.sent[3] << " / " << link.sent[4];
    // 10 ms after each line.
    for (int i = 1; i < 5; ++i) EXPECT_GE(link.sentAt[i] - link.sentAt[i - 1], 1);
    // The allotment was 7 s.
    EXPECT_EQ(g.engine.search.thinkLimitSeconds, 7);
    EXPECT_EQ(g.record.gameRecord.rfind("3. ", 0), 0u);
}

TEST_F(ServerTest, PonderingStopsOnTheBoardLineAndLeavesNoTrace) {
    const Board start = g.pos.board;
    const auto pushedBefore = g.pos.doublePushed;
    echoThenBoardLineAfter(300);
    computersTurn();
    // Pondering ran on the predicted reply until the board line began.
    EXPECT_TRUE(g.ponder.ponderedLastReply);
    EXPECT_FALSE(g.engine.search.pondering);
    EXPECT_FALSE(g.progress.gameOver);
    EXPECT_EQ(link.taken, std::string(echo) + boardLine);
    EXPECT_GE(link.sent.size(), 5u);
    // The board is the one after the computer's move, not after the prediction.
    const Move played = playedMove(3);
    Board expected = start;
    expected[played.toFile][played.toRow] = start[played.fromFile][played.fromRow];
    expected[played.fromFile][played.fromRow] = Empty;
    EXPECT_EQ(g.pos.board, expected);
    EXPECT_EQ(g.pos.doublePushed[Black], pushedBefore[Black]);
    EXPECT_FALSE(g.engine.think.predictedReplyCoords.empty());
}

TEST_F(ServerTest, PredictedReplyContinuesTheSearchWithHistoryKept) {
    echoThenBoardLineAfter(300);
    computersTurn();
    ASSERT_TRUE(g.ponder.ponderedLastReply);
    const Move reply = g.engine.think.predictedReplyMove;
    const auto history = g.engine.order.historyCount;
    int counted = 0;
    for (const auto& a : history)
        for (const auto& b : a)
            for (const auto& c : b)
                for (std::uint16_t n : c) counted += n;
    ASSERT_GT(counted, 0);
    const std::int16_t resume = g.engine.think.resumeDepth;

    opponentPlays(reply);
    ASSERT_TRUE(g.progress.predictedReplyPlayed);
    recorded.reports.clear();
    link.arrive("\n\r<10>\n\r>10<\n\rfics% \n\r<12> ");  // the next board line comes early: no
                                                         // pondering after
    computersTurn();
    ASSERT_FALSE(recorded.reports.empty());
    EXPECT_EQ(recorded.reports.front().depth, resume + 1);
    // Counters only grow: nothing was cleared.
    bool kept = true;
    for (int a = 1; a <= 8; ++a)
        for (int b = 1; b <= 8; ++b)
            for (int c = 1; c <= 8; ++c)
                for (int d = 1; d <= 8; ++d)
                    kept = kept && g.engine.order.historyCount[a][b][c][d] >= history[a][b][c][d];
    EXPECT_TRUE(kept);
    EXPECT_FALSE(g.progress.moveHistory[4][White].empty());
}

// Pondering thinks on the position after the predicted reply, so its repetition
// test must count that reply as played: otherwise the answer it prepares (played
// at once when the reply comes and no time is left) can walk into the third
// repetition that the test exists to keep the engine out of.
TEST_F(ServerTest, PonderingCountsThePredictedReplyAsPlayed) {
    echoThenBoardLineAfter(300);
    computersTurn();
    ASSERT_TRUE(g.ponder.ponderedLastReply);
    GameState expected = g.progress;
    rememberMove(expected, g.engine.think.predictedReplyMove, Black);
    ++expected.moveNumber;
    EXPECT_EQ(g.engine.history.moveNumber, expected.moveNumber);
    EXPECT_EQ(g.engine.history.recentMoves, expected.recentMoves);
    EXPECT_EQ(g.engine.history.recentMoves[3][Black], coordText(g.engine.think.predictedReplyMove));
}

TEST_F(ServerTest, WrongPredictionStartsAfresh) {
    echoThenBoardLineAfter(300);
    computersTurn();
    const Move reply = g.engine.think.predictedReplyMove;
    // Some other legal reply than the predicted one.
    const Move other = reply == mv("a7a6") ? mv("h7h6") : mv("a7a6");
    opponentPlays(other);
    ASSERT_FALSE(g.progress.predictedReplyPlayed);
    recorded.reports.clear();
    link.arrive(echo);
    link.arriveAfter(boardLine, 300);
    computersTurn();
    ASSERT_FALSE(recorded.reports.empty());
    EXPECT_EQ(recorded.reports.front().depth, 1);
}

TEST_F(ServerTest, PonderingThatUsedTheWholeTimeAnswersAtOnce) {
    // The opponent takes 20 s: pondering uses up the 7 s of the next move.
    link.arrive(echo);
    link.arriveAfter(boardLine, 2000);
    computersTurn();
    ASSERT_TRUE(g.engine.think.ponderTimeUp);
    const Move answer = g.engine.pv.pvMove[1][1];
    opponentPlays(g.engine.think.predictedReplyMove);
    ASSERT_TRUE(g.progress.predictedReplyPlayed);
    recorded.reports.clear();
    link.arrive(echo);
    link.arriveAfter(boardLine, 300);
    computersTurn();
    // No search before the move: the first reports are those of the new pondering.
    EXPECT_EQ(g.progress.moveHistory[4][White], coordText(answer));
    EXPECT_EQ(link.sent[link.sent.size() - 4], serverMoveText(answer, ""));
}

TEST_F(ServerTest, AnAnswerStraightFromPonderingIsNotJudged) {
    // As above, with a whole test suite running: only an answer that a search of
    // this move decided on is judged.
    g.settings.testMode = true;
    link.arrive(echo);
    link.arriveAfter(boardLine, 2000);
    computersTurn();
    ASSERT_TRUE(g.tests.answerJudged);
    ASSERT_TRUE(g.engine.think.ponderTimeUp);
    opponentPlays(g.engine.think.predictedReplyMove);
    g.tests = TestCounters{};
    link.arrive(echo);
    link.arriveAfter(boardLine, 300);
    computersTurn();
    ASSERT_TRUE(g.engine.think.fromPondering);
    EXPECT_FALSE(g.tests.answerJudged);
    EXPECT_TRUE(g.tests.testAnswer.empty());
}

TEST_F(ServerTest, ResumedThinkWithoutTimePlaysThePonderingsBestMove) {
    // Twenty minutes each (30 s a move); the opponent answers after 20 s.
    state->clocks = ServerClocks{1200, 1200, 0};
    link.arrive(echo);
    link.arriveAfter(boardLine, 5000);
    computersTurn();
    ASSERT_TRUE(g.ponder.ponderedLastReply);
    ASSERT_FALSE(g.engine.think.ponderTimeUp);
    ASSERT_GE(g.engine.think.resumeDepth, 1);
    // The pondering search's best answer to the reply it assumed.
    const Move answer = g.engine.search.rootBestMove;
    opponentPlays(g.engine.think.predictedReplyMove);
    ASSERT_TRUE(g.progress.predictedReplyPlayed);
    g.engine.search.timeCredit = 100;  // no time left for this move
    recorded.reports.clear();
    link.arrive("\n\r<10>\n\r>10<\n\rfics% \n\r<12> ");
    computersTurn();
    ASSERT_EQ(recorded.reports.size(), 1u);
    EXPECT_EQ(recorded.reports[0].depth, g.engine.think.resumeDepth + 1);
    EXPECT_EQ(g.progress.moveHistory[4][White], coordText(answer));
    EXPECT_EQ(link.sent[link.sent.size() - 4], serverMoveText(answer, ""));
    EXPECT_EQ(recorded.reports[0].pvRow, "pv: " + std::string(g.engine.pv.pvText[1][1].view()));
}

TEST_F(ServerTest, EchoCountsEachCharacterOnce) {
    // One '<', a pause, then the second: a slow line must not count the first twice.
    link.arrive("\n\r<10>");
    link.arriveAfter("\n\r>10<", 900);
    link.arriveAfter("\n\rfics% fics% fics% fics% ", 950);
    link.arriveAfter(boardLine, 1300);
    computersTurn();
    EXPECT_EQ(link.taken, "\n\r<10>\n\r>10<\n\rfics% fics% fics% fics% \n\r<12> ") << link.taken;
    EXPECT_TRUE(g.ponder.ponderedLastReply);
}

// The record holds what the server took: a game that ended while the computer
// thought (a resignation, an accepted abort, the line gone) or before the server
// showed the move gets neither the move nor an entry for it. A move the server
// showed before the end notice (the mate it gave) is on file.
TEST_F(ServerTest, OnlyAMoveTheServerTookIsRecorded) {
    const std::string resigns = "\n\r{Game 1 (a vs. b) b resigns} 1-0\n\r";
    struct Case {
        const char* what;
        long noticeAt;  // hundredths from the start of the think; -1: the line goes
        bool echoFirst;
        bool recorded;
    } cases[] = {{"ended while thinking", 0, false, false},
                 {"ended before the echo", 2000, false, false},
                 {"line lost while thinking", -1, false, false},
                 {"ended after the echo", 2000, true, true}};
    for (const Case& c : cases) {
        g.progress = GameState{};
        g.ponder = PonderState{};
        g.record.gameRecord.clear();
        g.record.lastRecordedColor = NoColor;
        load("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
        g.progress.moveNumber = 3;
        link.sent.clear();
        link.lost = c.noticeAt < 0;
        if (c.echoFirst) link.arriveAfter("\n\r<10>\n\r|r n b q k b n r|\n\r>10<\n\r", 1900);
        if (c.noticeAt >= 0) link.arriveAfter(resigns, c.noticeAt);
        computersTurn();
        EXPECT_TRUE(g.progress.gameOver) << c.what;
        EXPECT_EQ(g.progress.moveHistory[3][White].empty(), !c.recorded) << c.what;
        EXPECT_EQ(g.record.lastRecordedColor, c.recorded ? White : NoColor) << c.what;
        EXPECT_EQ(g.record.gameRecord.rfind("3. ", 0) == 0, c.recorded) << c.what;
        // A move goes out only when the game was still on when the think ended.
        const bool sent =
            std::find(link.sent.begin(), link.sent.end(), "set style 10") != link.sent.end();
        EXPECT_EQ(sent, c.noticeAt > 0) << c.what;
        EXPECT_FALSE(g.ponder.ponderedLastReply) << c.what;
        link.lost = false;
    }
}

TEST_F(ServerTest, BoardLineDuringTheSecondWaitSkipsPondering) {
    link.arrive("\n\r<10>\n\r>10<\n\rfics% \n\r<12> rnbq");
    computersTurn();
    EXPECT_FALSE(g.progress.gameOver);
    EXPECT_FALSE(g.ponder.ponderedLastReply);
    EXPECT_EQ(link.taken, "\n\r<10>\n\r>10<\n\rfics% \n\r<12> ");  // the parser reads on from here
}

TEST_F(ServerTest, EndOfGameWhilePondering) {
    link.arrive(echo);
    link.arriveAfter("\n\r{Game 1 (a vs. b) a forfeits on time} 0-1\n\r", 400);
    computersTurn();
    EXPECT_TRUE(g.progress.gameOver);
    EXPECT_FALSE(g.engine.search.pondering);
    EXPECT_EQ(link.taken.back(), '\n');
}

// Chat in the middle of the echo and of the pondering, holding '<', '{', '}' and
// '%', neither counts toward the echo nor ends the game or the pondering.
TEST_F(ServerTest, ChatDuringTheEchoAndThePonderingIsIgnored) {
    link.arrive(
        "\n\r<10>\n\rAlice says: <<%%%% {Game 1 (a vs. b) b resigns} 1-0\n\r"
        "Alice(1500)[1] whispers: }} <12> {\n\r>10<\n\rfics% fics% fics% fics% ");
    link.arriveAfter("\n\rAlice(1500)[1] kibitzes: <12> rnbq {Game 1 (a vs. b) b resigns} 1-0\n\r",
                     200);
    link.arriveAfter(boardLine, 600);
    computersTurn();
    EXPECT_FALSE(g.progress.gameOver);
    EXPECT_TRUE(g.ponder.ponderedLastReply);
    EXPECT_TRUE(link.taken.ends_with(boardLine)) << link.taken;
}

}  // namespace
}  // namespace vantrell::thinktest
