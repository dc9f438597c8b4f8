// Dialing and the log-in by hand on the fake line: the screen they use, what
// stops them, and how chess-server mode then ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/server_session.h"
#include "support/game_fixture.h"

namespace vantrell {
namespace {

class DialingTest : public testing::GameFixture {
  protected:
    void SetUp() override {
        serverMode();
        auto fake = std::make_unique<testing::FakeLink>(con);
        line = fake.get();
        session.config.phoneNumber = "555-0100";
        session.link = std::move(fake);
        session.side = std::make_unique<LinkServerSide>(*line, &con);
        resetServerGame(g);  // the board, as the program draws it before it dials
    }

    ServerEnd run() { return runServerMode(g, state->clocks, session); }

    ServerSession session;
    testing::FakeLink* line = nullptr;
};

// The modem's answers scroll on a screen of their own, not over the board;
// each dial says that ESC stops it, and ESC (here the fake line's long silence)
// ends chess-server mode with no connection made.
TEST_F(DialingTest, DialingHasTheScreenToItselfAndSaysEscStops) {
    line->arriveAfter("\r\nBUSY\r\n", 50);
    line->arriveAfter("\r\nBUSY\r\n", 150);
    EXPECT_EQ(run(), ServerEnd::NotConnected);
    EXPECT_EQ(line->sent, std::vector<std::string>(3, "atdt555-0100"));
    const std::string dialing = "Dialing 555-0100...  (ESC stops)";
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(con.screen.lineText(row).substr(0, dialing.size()), dialing) << row;
    }
    for (int row = 4; row <= 25; ++row) {
        EXPECT_EQ(con.screen.lineText(row), std::string(80, ' ')) << "the board is gone: " << row;
    }
}

// Nobody can type once the input has ended: dialing stops (nobody would be there
// to log in), and so does a log-in by hand in progress; nothing is sent for it.
TEST_F(DialingTest, TheEndOfTheInputStopsDialingAndTheLogInByHand) {
    con.endOfInput = true;
    line->arriveAfter("\r\nBUSY\r\n", 50);
    EXPECT_EQ(run(), ServerEnd::NotConnected);
    EXPECT_EQ(line->sent, std::vector<std::string>{"atdt555-0100"});

    restart();
    SetUp();
    line->sent.clear();
    line->typed.clear();
    line->arrive("\r\nCONNECT 9600\r\nlogin: ");
    con.endOfInput = true;
    EXPECT_EQ(run(), ServerEnd::NotLoggedIn);
    EXPECT_EQ(line->typed, "") << "nothing is sent for the end of the input";
    EXPECT_EQ(line->sent, std::vector<std::string>{"atdt555-0100"});
    EXPECT_TRUE(line->taken.ends_with("login: ")) << "what the server sent was read first";
}

}  // namespace
}  // namespace vantrell
