// Chess-server mode end to end: the built program in tmux at 80x25, server.cfg in
// its folder, against the scripted chess server on 127.0.0.1; reached through a
// raw TCP line that plays the modem (VANTRELL_COM1=tcp:...) or through the
// built-in modem.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/fics_peer.h"
#include "support/pgn_check.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace vantrell {
namespace {

using namespace std::chrono_literals;
using testing::FicsPeer;
using testing::TmuxSession;

// Upper bound for one wait on play, 240,000 ms. The two-game test spends a single such wait on
// both games together, and the lost-line test uses it for the program's exit, since that wait
// spans the game as well.
constexpr auto gameLimit = std::chrono::milliseconds(240s);

// Twenty lines of caption and value, CR LF, as a DOS editor writes them.
void writeServerConfig(const std::filesystem::path& folder, const std::string& number) {
    // Values stand on the even lines, each below its caption, so adding or dropping one line
    // shifts all that follow. The last value, blitz, comes back in the "set formula blitz" line
    // that settingLines expects.
    const std::vector<std::string> lines = {"Serial port (1, 2 or 3)",
                                            "1",
                                            "Speed",
                                            "9600",
                                            "Number to dial",
                                            number,
                                            "Reserved",
                                            "0",
                                            "Reserved",
                                            "0",
                                            "Reserved",
                                            "0",
                                            "Reserved",
                                            "0",
                                            "Reserved",
                                            "0",
                                            "Reserved",
                                            "0",
                                            "Rating formula",
                                            "blitz"};
    // Binary mode keeps the CR LF written below as it is on every platform. The stream closes on
    // return, so the file is complete before start() launches the program.
    std::ofstream out(folder / "server.cfg", std::ios::binary);
    for (const std::string& line : lines) out << line << "\r\n";
}

// The record file's full-move lines.
std::vector<std::string> recordLines(const std::filesystem::path& file) {
    // A file that cannot be opened gives an empty list, which the callers' size checks then
    // report.
    std::vector<std::string> lines;
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        // getline drops the LF but leaves the CR: "1. e4\r\n" arrives as "1. e4\r" and is kept as
        // "1. e4".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Tests set up in a fixed order: the peer first, because its port goes into the configuration or
// the environment, then server.cfg, then start(), then logIn().
class ServerPlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testing::tmuxAvailable()) << "tmux is missing; scripts/setup.sh installs it";
    }

    // Starts the program in chess-server mode with the given environment.
    void start(const std::vector<std::string>& environment) {
        // The program runs inside the temporary folder, so it finds server.cfg there and leaves
        // gamenum.txt and the game files there.
        session = std::make_unique<TmuxSession>(std::vector<std::string>{"/server", "/sd:3"}, 80,
                                                25, folder.path(), environment);
        ASSERT_TRUE(session->started());
    }

    // Types the log-in as a person would, at the server's prompts, then ESC. What
    // is typed is seen, but for the password when the server hides it (the
    // telnet echo bytes).
    void logIn(bool serverHidesPassword = true) {
        // Each answer is typed only once its prompt is on the screen. Waiting for the echoed name
        // as well shows that typed text is visible before the password is tried.
        ASSERT_TRUE(screenShows("login:")) << session->dump();
        session->type("Vantrell");
        session->sendKeys("Enter");
        ASSERT_TRUE(screenShows("login: Vantrell")) << session->dump();
        ASSERT_TRUE(screenShows("password:")) << session->dump();
        session->type("secret");
        session->sendKeys("Enter");
        // Two views of the same step: the peer must have accepted the log-in, and the server's
        // prompt must have reached the screen. Only then is the screen copied, so a password that
        // was echoed is already in the copy.
        ASSERT_TRUE(peer->waitUntil([&] { return peer->loggedIn(); }, 30s)) << session->dump();
        ASSERT_TRUE(screenShows("fics%")) << session->dump();
        const TmuxSession::Screen now = session->screen();
        const bool passwordShown = std::any_of(now.begin(), now.end(), [](const std::string& l) {
            return l.find("secret") != std::string::npos;
        });
        // Checked in both directions: a hidden password must not appear, and one the server does
        // not hide must appear.
        EXPECT_EQ(passwordShown, !serverHidesPassword) << session->dump();
        session->sendKeys("Escape");
    }

    // Matches the text anywhere within one screen line, and looks again until it appears or the
    // wait gives up. Text broken across two lines is not found.
    bool screenShows(const std::string& text) {
        return session->waitForScreen([&](const TmuxSession::Screen& screen) {
            return std::any_of(screen.begin(), screen.end(), [&](const std::string& line) {
                return line.find(text) != std::string::npos;
            });
        });
    }

    // The lines the program sent after the password, as the server got them.
    std::vector<std::string> linesAfterPassword() {
        // Works on one copy of the received lines, so the iterators stay valid while the peer goes
        // on receiving. Without a line that is exactly the password the result is empty.
        const std::vector<std::string> all = peer->receivedLines();
        const auto password = std::find(all.begin(), all.end(), "secret");
        if (password == all.end()) return {};
        return {password + 1, all.end()};
    }

    // Members are destroyed in reverse order: the session goes first, then the peer it talks to,
    // and the folder last.
    testing::TempDirectory folder;
    std::unique_ptr<FicsPeer> peer;
    std::unique_ptr<TmuxSession> session;
};

// The settings sent after the log-in, in order.
const std::vector<std::string> settingLines = {"tell wexa Hi from Vantrell v3.3!",
                                               "set shout 0",
                                               "set cshout 0",
                                               "set sshout 0",
                                               "set tell 1",
                                               "set kibitz 0",
                                               "set style 12",
                                               "set formula blitz"};

TEST_F(ServerPlayTest, TwoGamesThroughATcpLineThatPlaysTheModem) {
    FicsPeer::Options options;
    options.mode = FicsPeer::Mode::Modem;
    // One BUSY before the connection forces a redial, which the dialAttempts() check below relies
    // on.
    options.busyAnswers = 1;
    options.initialMinutes = 2;
    options.challengeDelay = 100ms;
    FicsPeer::Game first;
    first.programColor = White;
    first.number = 7;
    first.replies = {"pv", "pv", "pv", "pv", "pv", "pv", "pv", "pv", "pv", "pv", "pv", "pv"};
    first.resignAfter = 11;
    // Chat made to resemble server output: it holds the <12> mark of a style 12 board line and a
    // "{Game 7 ...} 1-0" ending with this game's own number. Taking either for the real thing
    // would upset the game, which must still reach 10 program moves.
    first.chat = {{4, "Alice says: {oops} <12> not a board < } {Game 7 (x) y} 1-0"},
                  {6, "Alice(1500)[7] whispers: }}} {Game 7 <12>"}};
    FicsPeer::Game second;
    second.programColor = Black;
    second.number = 8;
    // The opponent has White here, so its list opens with a fixed move instead of "pv"; the record
    // check for "1. e4 " depends on it.
    second.replies = {"e2e4", "pv", "pv", "pv", "pv", "pv", "pv", "pv", "pv", "pv", "pv", "pv"};
    second.resignAfter = 10;
    options.games = {first, second};
    peer = std::make_unique<FicsPeer>(options);
    writeServerConfig(folder.path(), "555-0100");
    start({"VANTRELL_COM1=tcp:127.0.0.1:" + std::to_string(peer->port())});

    ASSERT_TRUE(screenShows("Dialing 555-0100...")) << session->dump();
    ASSERT_TRUE(peer->waitUntil([&] { return peer->connections() >= 1; }, 30s));
    logIn(false);  // this server does not hide the password

    // Games count from 0, so this waits for the end of the second one.
    ASSERT_TRUE(peer->waitUntil([&] { return peer->gameEnded(1); }, gameLimit))
        << session->dump() << "\nfaults: " << ::testing::PrintToString(peer->faults());
    // The program is made to exit before the record files are read.
    session->sendKeys("Escape");
    EXPECT_EQ(session->waitForExit(), 0) << session->dump();

    EXPECT_TRUE(peer->faults().empty()) << ::testing::PrintToString(peer->faults());
    // BUSY, then CONNECT: the number was dialled twice.
    EXPECT_GE(peer->dialAttempts(), 2);
    const std::vector<std::string> after = linesAfterPassword();
    // Asserted first because the next line takes eight elements from the front. That 8 is the
    // length of settingLines and must change with it.
    ASSERT_GE(after.size(), settingLines.size());
    EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + 8), settingLines);
    EXPECT_NE(std::find(after.begin(), after.end(), "accept"), after.end());

    const std::vector<FicsPeer::GameReport> games = peer->games();
    ASSERT_EQ(games.size(), 2u);
    EXPECT_GE(games[0].programMoves, 10);
    EXPECT_GE(games[0].bookMoves, 1);
    EXPECT_GE(games[0].predictedRepliesPlayed, 1);
    EXPECT_TRUE(games[0].ended);
    EXPECT_GE(games[1].programMoves, 10);
    EXPECT_TRUE(games[1].ended);
    // An exact match, unlike the lower bounds above: the count of flags must equal the count of
    // board lines sent.
    EXPECT_EQ(peer->flagsAfterBoards(), peer->boardLinesSent());

    // Both games on file, both sides' moves, one line per full move.
    EXPECT_EQ(testing::readFileBytes(folder.path() / "gamenum.txt"), "2");
    const std::vector<std::string> game1 = recordLines(folder.path() / "game.1");
    const std::vector<std::string> game2 = recordLines(folder.path() / "game.2");
    ASSERT_GE(game1.size(), 10u);
    ASSERT_GE(game2.size(), 10u);
    EXPECT_EQ(game1[0].rfind("1. ", 0), 0u) << game1[0];
    EXPECT_EQ(game2[0].rfind("1. e4 ", 0), 0u) << game2[0];  // the opponent's move, then ours
    // The search starts at index 3, past "2. ". In "2. Nf3 Nc6" it finds the space at index 6,
    // while a bare "2. Nf3" has none.
    EXPECT_NE(game1[1].find(' ', 3), std::string::npos) << game1[1];

    // Both records read back as PGN by an outside reader, every move legal; the
    // opponent's moves came from the server's board lines.
    const std::string pgn = testing::expectPgnReadsBack("game.1 game.2", 2);
    // The program's name changes sides between the two games, and the opponent is recorded as "?".
    EXPECT_NE(pgn.find("[White \"Vantrell\"]\n[Black \"?\"]"), std::string::npos) << pgn;
    EXPECT_NE(pgn.find("[White \"?\"]\n[Black \"Vantrell\"]"), std::string::npos) << pgn;
    EXPECT_NE(pgn.find("1. e4 "), std::string::npos) << pgn;
}

TEST_F(ServerPlayTest, OneGameThroughTheBuiltInModem) {
    FicsPeer::Options options;
    options.mode = FicsPeer::Mode::Telnet;
    options.initialMinutes = 2;
    options.challengeDelay = 100ms;
    FicsPeer::Game game;
    game.programColor = White;
    game.number = 12;
    game.replies = {"pv", "pv", "pv", "pv", "pv", "pv", "pv", "pv", "pv", "pv", "pv"};
    game.resignAfter = 10;
    options.games = {game};
    peer = std::make_unique<FicsPeer>(options);
    // Here the number to dial is itself the host and port, and the environment entry below carries
    // no tcp: address.
    writeServerConfig(folder.path(), "127.0.0.1:" + std::to_string(peer->port()));
    start({"VANTRELL_COM1"});

    ASSERT_TRUE(peer->waitUntil([&] { return peer->connections() >= 1; }, 30s)) << session->dump();
    // The default argument applies: this server hides the password, unlike the peers in Modem
    // mode.
    logIn();
    ASSERT_TRUE(peer->waitUntil([&] { return peer->gameEnded(0); }, gameLimit))
        << session->dump() << "\nfaults: " << ::testing::PrintToString(peer->faults());
    session->sendKeys("Escape");
    EXPECT_EQ(session->waitForExit(), 0) << session->dump();
    EXPECT_TRUE(peer->faults().empty()) << ::testing::PrintToString(peer->faults());
    EXPECT_GE(peer->games()[0].programMoves, 10);
    EXPECT_GE(recordLines(folder.path() / "game.1").size(), 10u);
}

TEST_F(ServerPlayTest, ALostLineEndsTheProgramWithTheGameOnFile) {
    FicsPeer::Options options;
    options.mode = FicsPeer::Mode::Modem;
    options.busyAnswers = 0;
    options.initialMinutes = 2;
    options.challengeDelay = 100ms;
    FicsPeer::Game game;
    game.programColor = White;
    game.replies = {"pv", "pv", "pv", "pv", "pv", "pv"};
    game.resignAfter = 0;
    // The line drops after 4, with six replies scripted and resignAfter at 0, so the loss is what
    // ends this game.
    game.dropAfter = 4;
    options.games = {game};
    peer = std::make_unique<FicsPeer>(options);
    writeServerConfig(folder.path(), "555-0100");
    start({"VANTRELL_COM1=tcp:127.0.0.1:" + std::to_string(peer->port())});
    logIn(false);

    // No ESC is sent; the program must leave by itself. Code 3 tells a lost line from the 0 after
    // ESC and the 2 without server.cfg.
    EXPECT_EQ(session->waitForExit(gameLimit), 3) << session->dump();
    EXPECT_EQ(session->modesAfter(), session->modesBefore());  // the terminal is restored
    const std::vector<std::string> lines = recordLines(folder.path() / "game.1");
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("1. ", 0), 0u) << lines[0];
}

// writeServerConfig() is not called and no peer is created, so the program has to stop on the
// absent file alone.
TEST_F(ServerPlayTest, AMissingServerConfigDialsNothing) {
    start({"VANTRELL_COM1=tcp:127.0.0.1:9"});
    EXPECT_EQ(session->waitForExit(), 2) << session->dump();
}

}  // namespace
}  // namespace vantrell
