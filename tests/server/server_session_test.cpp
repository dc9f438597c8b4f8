// Between games and while waiting for a board line: challenges, withdrawn
// challenges, the keep-alive line, the modem's answers and the flag, on the fake
// line and the test console's virtual clock.
#include "server/server_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "server/board_line.h"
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
    EXPECT_FALSE(g.progress.gameOver);
}

// Only the server's own notices count, at the start of a line: another
// account's game agreed ("Bob accepts your challenge.") prepares a game without
// answering; a "decline" without its quotes and comma, "Accepts" with a capital,
// or either word in the middle of a line is nothing; ESC leaves without the set-up.
TEST_F(SessionTest, OnlyTheServersNoticesCount) {
    link.arrive(
        "\n\rAlice Accepts decline \"decline\", accepts\n\rBob accepts your challenge.\n\r<12> ");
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

// What players type is never the server: a tell, say, whisper, kibitz, shout or
// channel line that quotes a challenge or an acceptance is shown and nothing
// more. The real challenge after them is the one accepted.
TEST_F(SessionTest, ChatIsNeverTakenForTheServer) {
    const std::vector<std::string> chat = {
        "Alice tells you: please \"decline\", thanks",
        "Alice tells you: Bob accepts your challenge.",
        "Alice(1500)[1] says: You can \"accept\" or \"decline\", or propose different parameters.",
        "Alice(1500)[1] whispers: Bob accepts your challenge.",
        "Alice(1500)[1] kibitzes: You can \"accept\" or \"decline\", or else",
        "Alice shouts: Bob accepts your challenge.",
        "--> Alice accepts \"decline\",",
        "Alice(50): You can \"accept\" or \"decline\", or propose different parameters.",
        "Alice(TM)(49): Bob accepts your challenge.",
        "Alice(*)(1): accepts \"decline\","};
    for (const std::string& line : chat) {
        restart();
        serverMode();
        link.sent.clear();
        link.sentAt.clear();
        link.arrive("\n\r" + line + "\n\rfics% ");
        link.arriveAfter(challenge, 500);
        link.arriveAfter(gameStart, 600);
        const long challengeAt = con.clock + 500;
        awaitChallenge(g, link, *server);
        ASSERT_EQ(link.sent, std::vector<std::string>{"accept"}) << line;
        EXPECT_GE(link.sentAt[0], challengeAt) << line;
        EXPECT_TRUE(link.lines().inBoardLine()) << line;
    }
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

// With a log-in file the program logs in by itself at the server's prompts,
// shows the password nowhere, sends its settings, and on ESC logs out with
// "quit" before hanging up.
TEST_F(SessionTest, LogsInByItselfAndQuitsOnEscape) {
    ServerSession session;
    auto owned = std::make_unique<testing::FakeLink>(con);
    testing::FakeLink& line = *owned;
    session.link = std::move(owned);
    session.side = std::make_unique<LinkServerSide>(line, &con);
    session.config.phoneNumber = "555-0100";
    session.config.ratingFormula = "blitz";
    session.config.logIn = ServerLogIn{"Vantrell", "secret"};
    line.arrive("\r\nCONNECT 9600\r\n\n\rWelcome\n\rlogin: ");
    line.arriveAfter("\n\r\"Vantrell\" is a registered name.\n\r\xFF\xFB\x01password: ", 100);
    line.arriveAfter("\xFF\xFC\x01\n\r**** Starting FICS session as Vantrell ****\n\rfics% ", 200);
    // Nothing more comes: the fake line lets the wait for a challenge go as ESC.
    EXPECT_EQ(runServerMode(g, state->clocks, session), ServerEnd::Escaped);
    const std::vector<std::string> expected = {"atdt555-0100",
                                               "Vantrell",
                                               "secret",
                                               "tell wexa Hi from Vantrell v3.3!",
                                               "set shout 0",
                                               "set cshout 0",
                                               "set sshout 0",
                                               "set tell 1",
                                               "set kibitz 0",
                                               "set style 12",
                                               "set formula blitz",
                                               "quit"};
    std::vector<std::string> sent = line.sent;
    std::erase(sent, "Hi!");  // the fake line's long silence brings the keep-alive
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(con.textFlow.find("secret"), std::string::npos);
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

// A board line of the real server's shape: 30 fields after "<12>".
std::string boardLine(const std::string& ranksAndSide, int moveNumber, int relation, int whiteClock,
                      int blackClock, const std::string& move) {
    return "\n\r<12> " + ranksAndSide + " -1 1 1 1 1 0 1 Alice Vantrell " +
           std::to_string(relation) + " 1 0 39 39 " + std::to_string(whiteClock) + " " +
           std::to_string(blackClock) + " " + std::to_string(moveNumber) + " " + move +
           " (0:00) none 1\n\r";
}

constexpr const char* startingRanks =
    "rnbqkbnr pppppppp -------- -------- -------- -------- PPPPPPPP RNBQKBNR W";

// Waiting for the opponent's move, the program claims the win once the
// opponent's clock, counted down from the board line, has run out, and again
// every half minute while the server lets the game go on. The "flag" after each
// board line follows as always.
TEST_F(SessionTest, FlagOnceTheOpponentsClockRunsOutAndEveryHalfMinute) {
    const std::string ranks =
        "rnbqkbnr pppp-ppp -------- ----p--- ----P--- -------- PPPP-PPP RNBQKBNR W";
    link.arrive(boardLine(ranks, 5, -1, 3, 300, "P/e7-e5"));
    applyNextBoardLine(g, state->clocks, link, *server);
    ASSERT_EQ(g.pos.computerColor, Black);
    const long lineAt = con.clock;
    link.arriveAfter("\n\r{Game 1 (Alice vs. Vantrell) Alice forfeits on time} 0-1\n\r", 7000);
    applyNextBoardLine(g, state->clocks, link, *server);
    EXPECT_TRUE(g.progress.gameOver);
    ASSERT_EQ(link.sent, (std::vector<std::string>{"flag", "flag", "flag", "flag", "flag"}));
    EXPECT_GE(link.sentAt[1] - lineAt, 300);
    EXPECT_LT(link.sentAt[1] - lineAt, 400);
    EXPECT_GE(link.sentAt[2] - link.sentAt[1], 3000);
    EXPECT_LT(link.sentAt[2] - link.sentAt[1], 3100);
    EXPECT_GE(link.sentAt[3] - link.sentAt[2], 3000);
}

// No move at all: the server lets nobody flag before both players have moved, so
// a game whose opponent does not make a first move within the clock is aborted.
TEST_F(SessionTest, AGameWithoutAFirstMoveIsAbortedNotFlagged) {
    link.arrive(boardLine(startingRanks, 1, -1, 60, 60, "none"));
    applyNextBoardLine(g, state->clocks, link, *server);
    ASSERT_EQ(g.pos.computerColor, Black);
    const long lineAt = con.clock;
    link.arriveAfter("\n\r{Game 1 (Alice vs. Vantrell) Game courtesyaborted by Vantrell} *\n\r",
                     6500);
    applyNextBoardLine(g, state->clocks, link, *server);
    EXPECT_TRUE(g.progress.gameOver);
    ASSERT_EQ(link.sent, (std::vector<std::string>{"flag", "abort", "flag"}));
    EXPECT_GE(link.sentAt[1] - lineAt, 6000);
}

// The opponent asks to abort before the first move: the program agrees, the game
// ends with the server's notice, which stays on the screen with the position;
// no file was written, so the game number is not used up. A tell quoting the
// request is not one.
TEST_F(SessionTest, AnAbortRequestAtTheFirstMoveIsAccepted) {
    const std::string request = "Alice would like to abort the game; type \"abort\" to accept.";
    link.arrive(boardLine(startingRanks, 1, -1, 60, 60, "none") + "\n\rBob tells you: " + request +
                "\n\rfics% \n\r" + request + "\n\rfics% ");
    link.arriveAfter("\n\r{Game 1 (Alice vs. Vantrell) Game aborted by mutual agreement} *\n\r",
                     200);
    playServerGame(g, state->clocks, link, *server);
    EXPECT_TRUE(g.progress.gameOver);
    EXPECT_EQ(link.sent, (std::vector<std::string>{"flag", "abort", "flag"}));
    EXPECT_FALSE(std::filesystem::exists("gamenum.txt"));
    EXPECT_FALSE(std::filesystem::exists("game.1"));
    EXPECT_NE(con.screen.text(1, 9, 80).find("Game aborted by mutual agreement} *"),
              std::string::npos);
    EXPECT_EQ(con.screen.text(1, 1, 3), " r ");  // the position stays

    // Server text while waiting for the next challenge keeps both on the screen
    // (the fake line lets the wait go once nothing more comes); the challenge
    // clears them for the new game.
    link.arrive("\n\rNo ratings adjustment done.\n\rfics% \n\r");
    for (int i = 0; i < 30; ++i) link.arrive("Alice shouts: line " + std::to_string(i) + "\n\r");
    awaitChallenge(g, link, *server);
    EXPECT_NE(con.screen.text(1, 9, 80).find("aborted by mutual agreement"), std::string::npos);
    EXPECT_EQ(con.screen.text(1, 1, 3), " r ");
    link.clearEscape();
    link.arrive(challenge);
    link.arriveAfter(gameStart, 100);
    awaitChallenge(g, link, *server);
    EXPECT_EQ(con.screen.text(1, 9, 80).find("aborted"), std::string::npos);
}

// While the program thinks on the opponent's time the opponent's clock runs too:
// once it is out, "flag" goes out from the pondering watch.
TEST_F(SessionTest, FlagWhilePondering) {
    server->opponentNext(200, true);
    link.arrive("\n\r<10>\n\r|r n b q k b n r|\n\r>10<\n\rfics% fics% fics% fics% ");
    ASSERT_EQ(server->waitForEcho(), Echo::Seen);
    const long movedAt = con.clock;
    for (int i = 0; i < 3000 && link.sent.empty(); ++i) {
        EXPECT_EQ(server->pollWhilePondering(), PonderSignal::Nothing);
        con.advance(1);
    }
    ASSERT_EQ(link.sent, std::vector<std::string>{"flag"});
    EXPECT_GE(link.sentAt[0] - movedAt, 200);
    EXPECT_LT(link.sentAt[0] - movedAt, 300);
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
        applyNextBoardLine(g, state->clocks, link, *server);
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
    applyNextBoardLine(g, state->clocks, link, *server);
    EXPECT_TRUE(g.progress.gameOver);
    EXPECT_TRUE(link.taken.ends_with("Alice resigns} 1-0\n"));
    EXPECT_EQ(link.sent, std::vector<std::string>{"flag"});
}

}  // namespace
}  // namespace vantrell
