// Between games and while waiting for a board line: challenges, withdrawn
// challenges, the keep-alive line, the modem's answers and the flag, on the fake
// line and the test console's virtual clock.
#include "server/server_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/game_fixture.h"

namespace vantrell {
namespace {

constexpr const char* challenge =
    "\n\rChallenge: Alice (1500) Vantrell (1600) unrated blitz 5 0.\n\r"
    "You can \"accept\" or \"decline\", or propose different parameters.\n\rfics% ";
constexpr const char* gameStart =
    "\n\rYou accept the challenge of Alice.\n\r"
    "{Game 7 (Vantrell vs. Alice) Creating unrated blitz match.}\n\r<12> ";

class SessionTest : public testing::GameFixture {
  protected:
    void SetUp() override { serverMode(); }

    long count(const std::string& line) const {
        return std::count(link.sent.begin(), link.sent.end(), line);
    }
    bool beeped() const {
        return std::any_of(con.tones.begin(), con.tones.end(),
                           [](const MemoryConsole::Tone& t) { return t.hertz == 1000; });
    }
};

TEST_F(SessionTest, AChallengeIsAcceptedAndTheGameStarts) {
    link.arrive(challenge);
    link.arriveAfter(gameStart, 50);
    awaitChallenge(g, link, *server);
    EXPECT_EQ(link.sent, std::vector<std::string>{"accept"});
    EXPECT_TRUE(link.lines().inBoardLine());
    EXPECT_EQ(server->gameNumber(), 7);
    EXPECT_TRUE(beeped());
    EXPECT_EQ(g.game.gameOver, 0);
}

// Only the exact words count: the game of another account agreed ("accepts")
// prepares a game without answering; a "decline" without its quotes and comma
// or "Accepts" with a capital is nothing; ESC leaves without the set-up.
TEST_F(SessionTest, OnlyTheExactWordsCount) {
    link.arrive("\n\rAlice Accepts decline \"decline\" Bob accepts your offer.\n\r<12> ");
    awaitChallenge(g, link, *server);
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(beeped());

    restart();
    serverMode();
    link.arrive("\n\rdecline, \"decline\" Accepts\n\r");
    con.pushKeys("\x1b");
    link.arriveAfter(challenge, 100);
    awaitChallenge(g, link, *server);
    EXPECT_TRUE(link.escapePressed());
    EXPECT_TRUE(link.sent.empty());
    EXPECT_FALSE(beeped());
}

// A challenge withdrawn before its game starts (no offers left, a new challenge,
// or a minute without a board line) sends the program back to waiting.
TEST_F(SessionTest, AWithdrawnChallengeGoesBackToWaiting) {
    const std::vector<std::string> withdrawals = {
        "\n\rYou have no offers to accept.\n\rfics% ",
        "\n\rChallenge: Bob (1400) Vantrell (1600) unrated blitz 3 0.\n\r",
        ""};  // nothing: a minute passes
    for (const std::string& withdrawal : withdrawals) {
        restart();
        serverMode();
        const long acceptedBefore = count("accept");  // the fake line outlives a restart
        link.arrive(challenge);
        if (!withdrawal.empty()) link.arriveAfter(withdrawal, 20);
        link.arriveAfter(challenge, 7000);
        link.arriveAfter(gameStart, 7100);
        awaitChallenge(g, link, *server);
        EXPECT_EQ(count("accept") - acceptedBefore, 2) << withdrawal;
        EXPECT_TRUE(link.lines().inBoardLine()) << withdrawal;
    }
}

// After twenty minutes without a character from the server, "Hi!" goes out once;
// a word arriving across that moment is not cut in two.
TEST_F(SessionTest, KeepAliveAfterTwentyMinutesOfSilence) {
    link.arrive("\n\rYou can \"accept\" or \"decl");
    link.arriveAfter("ine\", or propose different parameters.\n\r", 21 * 60 * 100);
    link.arriveAfter(gameStart, 21 * 60 * 100 + 50);
    awaitChallenge(g, link, *server);
    EXPECT_EQ(link.sent, (std::vector<std::string>{"Hi!", "accept"}));
    const std::size_t hi = 0;
    EXPECT_GE(link.sentAt[hi] - 12 * 3600 * 100, 20 * 60 * 100);
    EXPECT_LT(link.sentAt[hi] - 12 * 3600 * 100, 21 * 60 * 100);
}

TEST(DialAnswerTest, ResultCodesAreReadAsWords) {
    const struct {
        const char* line;
        DialAnswer answer;
    } cases[] = {
        {"CONNECT", DialAnswer::Connected},
        {"CONNECT 2400", DialAnswer::Connected},
        {"  CONNECT 9600/ARQ ", DialAnswer::Connected},
        {"BUSY", DialAnswer::TryAgain},
        {"NO CARRIER", DialAnswer::TryAgain},
        {"NO ANSWER", DialAnswer::TryAgain},
        {"NO DIALTONE", DialAnswer::TryAgain},
        {"ERROR", DialAnswer::TryAgain},
        {"atdtCBC-555", DialAnswer::None},
        {"ATDT 555", DialAnswer::None},
        {"CONNECTED", DialAnswer::None},
        {"", DialAnswer::None},
        {"OK", DialAnswer::None},
    };
    for (const auto& c : cases) EXPECT_EQ(dialAnswerOf(c.line), c.answer) << c.line;
}

// Waiting for the opponent's move, the program claims the win once the
// opponent's clock, counted down from the last board line, has run out; the
// "flag" after the board line follows as always.
TEST_F(SessionTest, FlagOnceTheOpponentsClockRunsOut) {
    setUp("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", Black);
    g.pos.sideToMove = Black;
    state->clocks = ServerClocks{300, 3, 0};  // Black, the opponent, has 3 s left
    link.arriveAfter(
        "\n\r<12> rnbqkbnr pppp-ppp -------- ----p--- ----P--- -------- PPPP-PPP RNBQKBNR W "
        "4 1 1 1 1 0 7 Vantrell Alice 1 5 0 39 39 300 0 2 P/e7-e5 (0:05) e5 0 0 0\n\r",
        500);
    parseBoardLine(g, state->clocks, link, *server);
    EXPECT_EQ(link.sent, (std::vector<std::string>{"flag", "flag"}));
    EXPECT_LT(link.sentAt[0], link.sentAt[1]);
    EXPECT_EQ(g.pos.board[5][4], BlackPawn);
    EXPECT_EQ(g.pos.computerColor, White);
}

// The end notice of the game ends it; chat about the end and other games'
// notices do not.
// A board line whose board the engine cannot play on is passed over, as a
// garbled line is: 34 pieces would not fit its piece list, a side needs its one
// king, and a position in which the side to move could take a king (the kings
// side by side, the side not to move in check) is no position of a game. The
// next good line is the one taken.
TEST_F(SessionTest, BoardLinesTheEngineCannotPlayOnArePassedOver) {
    const std::string good =
        "<12> rnbqkbnr pppp-ppp -------- ----p--- ----P--- -------- PPPP-PPP RNBQKBNR W 4 1 1 1 "
        "1 0 7 Vantrell Alice 1 5 0 39 39 300 290 2 P/e7-e5 (0:05) e5 0\n\r";
    for (const char* ranks : {"rnbqkbnr pppppppp PP------ -------- ----P--- -------- PPPPPPPP",
                              "rnbq-bnr pppp-ppp -------- ----p--- ----P--- -------- PPPP-PPP",
                              "rnbqkbnr pppp-ppp -------- ----p--- ----P--- -----K-- PPPP-PPP",
                              "rnbq-bnr pppp-ppp -------- ----p--- ----P--- -------- PPPPkPPP",
                              "rnbqkbnr ppppp-pp -------- ----p--Q ----P--- -------- PPPP-PPP"}) {
        restart();
        serverMode();
        setUp("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", Black);
        link.arrive("\n\r<12> " + std::string(ranks) +
                    " RNBQKBNR W 4 1 1 1 1 0 7 Vantrell Alice 1 5 0 39 39 300 290 2 P/e7-e5 (0:05) "
                    "e5 0\n\r" +
                    good);
        parseBoardLine(g, state->clocks, link, *server);
        // The good line's board: no pawn on a6, Black's king on e8, nothing on f3.
        EXPECT_EQ(g.pos.board[1][3], Empty) << ranks;
        EXPECT_EQ(g.pos.board[5][1], BlackKing) << ranks;
        EXPECT_EQ(g.pos.board[6][6], Empty) << ranks;
        EXPECT_EQ(g.pos.board[5][4], BlackPawn) << ranks;
        EXPECT_EQ(state->clocks.blackClock, 290) << ranks;
    }
}

TEST_F(SessionTest, OnlyThisGamesEndNoticeEndsIt) {
    server->setGameNumber(7);
    link.arrive(
        "\n\rAlice says: {Game 7 (Vantrell vs. Alice) Alice resigns} 1-0\n\r"
        "{Game 9 (Bob vs. Carol) Carol resigns} 1-0\n\r"
        "{Game 7 (Vantrell vs. Alice) Creating unrated blitz match.}\n\r"
        "{Game 7 (Vantrell vs. Alice) Alice resigns} 1-0\n\r");
    parseBoardLine(g, state->clocks, link, *server);
    EXPECT_EQ(g.game.gameOver, 1);
    EXPECT_TRUE(link.taken.ends_with("Alice resigns} 1-0\n"));
    EXPECT_EQ(link.sent, std::vector<std::string>{"flag"});
}

}  // namespace
}  // namespace vantrell
