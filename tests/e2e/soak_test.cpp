// A long run of chess-server mode against the scripted server: game after game at
// a fast time control, mixing what a real server does every day (an abort at the
// first move, resignations, mate, adjournment, a stalled opponent, a draw offer, a
// withdrawn challenge, chat that quotes the server, bursts of whispers, floods of
// board lines, the server going away and coming back, an opponent who answers
// at once). The program runs in tmux at 80x25 through the built-in modem,
// logging in by itself from server.login.
//
// The test command runs one game of each kind. scripts/soak.sh runs many more
// (VANTRELL_SOAK_GAMES) and has the figures written to a folder of its choosing
// (VANTRELL_SOAK_REPORT): games finished, hangs, records equal to the server's
// move lists, peak memory, processor time while idle, and two screen captures.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/fics_peer.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace vantrell {
namespace {

using namespace std::chrono_literals;
using testing::FicsPeer;
using testing::TmuxSession;

// No finished game for this long means the program hangs.
constexpr auto hangLimit = std::chrono::milliseconds(120s);

int environmentNumber(const char* name, int otherwise) {
    const char* value = std::getenv(name);
    return value != nullptr && std::atoi(value) > 0 ? std::atoi(value) : otherwise;
}

void writeLines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    std::ofstream out(file, std::ios::binary);
    for (const std::string& line : lines) out << line << "\r\n";
}

void writeServerConfig(const std::filesystem::path& folder, int port) {
    writeLines(folder / "server.cfg", {"Serial port",    "1",
                                       "Speed",          "9600",
                                       "Number to dial", "127.0.0.1:" + std::to_string(port),
                                       "Reserved",       "0",
                                       "Reserved",       "0",
                                       "Reserved",       "0",
                                       "Reserved",       "0",
                                       "Reserved",       "0",
                                       "Reserved",       "0",
                                       "Rating formula", ""});
    writeLines(folder / "server.login", {"Vantrell", "secret"});
    ::chmod((folder / "server.login").c_str(), 0600);
}

// The kinds of game, one after the other.
enum class Kind {
    Resigns,
    AbortAtMoveOne,
    Mate,
    Stalls,
    DrawOffer,
    WithdrawnAndChat,
    WhisperBurst,
    BoardFlood,
    Adjourned,
    ServerGoesAway,
    NoFirstMove,
    ResignsToBlack,
    QuickReplies,
    Count
};

const char* kindName(Kind kind) {
    static const char* names[] = {
        "resigns",          "abort at move 1", "mate",         "stalls",    "draw offer",
        "withdrawn + chat", "whisper burst",   "board flood",  "adjourned", "server goes away",
        "no first move",    "resigns (Black)", "quick replies"};
    return names[static_cast<int>(kind)];
}

FicsPeer::Game gameOf(Kind kind) {
    FicsPeer::Game game;
    game.number = 1;  // a real server's game numbers come round again
    game.programColor = White;
    game.replies = std::vector<std::string>(12, "pv");
    game.resignAfter = 3;
    switch (kind) {
        case Kind::Resigns:
            break;
        case Kind::AbortAtMoveOne:
            game.programColor = Black;
            game.abortRequest = true;
            break;
        case Kind::Mate:
            game.startFen = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1";
            game.resignAfter = 0;
            break;
        case Kind::Stalls:
            game.stallAfter = 2;
            game.opponentSeconds = 8;
            game.resignAfter = 0;
            break;
        case Kind::DrawOffer:
            game.drawOfferAfter = 1;
            break;
        case Kind::WithdrawnAndChat:
            game.challengeWithdrawn = true;
            game.chatBeforeChallenge = {
                "Alice tells you: please \"decline\", thanks",
                "Alice tells you: Bob accepts your challenge.",
                "Alice(50): You can \"accept\" or \"decline\", or propose different parameters.",
                "--> Bob accepts \"decline\","};
            break;
        case Kind::WhisperBurst:
            for (int i = 0; i < 60; ++i) {
                game.chat.push_back({1, "Alice(1500)[1] whispers: " +
                                            std::string(75, static_cast<char>('a' + i % 26))});
            }
            break;
        case Kind::BoardFlood:
            game.boardFloodAfter = 1;
            game.boardFloodCount = 30;
            break;
        case Kind::Adjourned:
            game.adjournAfter = 2;
            game.resignAfter = 0;
            break;
        case Kind::ServerGoesAway:
            game.dropAfter = 2;
            game.resignAfter = 0;
            break;
        case Kind::NoFirstMove:
            game.programColor = Black;
            game.stallAfter = 0;
            game.opponentSeconds = 5;
            game.resignAfter = 0;
            break;
        case Kind::ResignsToBlack:
            game.programColor = Black;
            break;
        case Kind::QuickReplies:
            // Out of the book, so that every move goes out in long notation.
            game.startFen = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 1";
            game.quickReplies = true;
            game.resignAfter = 4;
            break;
        case Kind::Count:
            break;
    }
    return game;
}

// A move as both sides' lists are compared: no check or mate mark, castling in
// lower case.
std::string plainMove(std::string move) {
    while (!move.empty() && (move.back() == '+' || move.back() == '#')) move.pop_back();
    for (char& c : move) c = c == 'O' ? 'o' : c;
    return move;
}

// The moves of a game file in order: its entries without the move numbers and the
// comments in braces.
std::vector<std::string> recordMoves(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string plain;
    int depth = 0;
    for (char c : text.str()) {
        if (c == '{') ++depth;
        if (depth == 0) plain += c == '\r' || c == '\n' ? ' ' : c;
        if (c == '}' && depth > 0) --depth;
    }
    std::vector<std::string> moves;
    std::istringstream words(plain);
    for (std::string word; words >> word;) {
        if (word.back() == '.' && std::isdigit(static_cast<unsigned char>(word[0]))) continue;
        moves.push_back(plainMove(word));
    }
    return moves;
}

// From /proc: a field of the program's status (kB), and its processor ticks.
long statusKilobytes(int pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
    }
    return -1;
}
long processorTicks(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = all.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(all.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::atol(field.c_str());
        if (i == 15) stime = std::atol(field.c_str());
    }
    return utime + stime;
}

std::string screenText(TmuxSession& session) {
    std::string text;
    for (const std::string& line : session.screen()) text += line + "\n";
    return text;
}

TEST(SoakTest, GameAfterGameAgainstTheScriptedServer) {
    ASSERT_TRUE(testing::tmuxAvailable()) << "tmux is missing; scripts/setup.sh installs it";
    const int count = environmentNumber("VANTRELL_SOAK_GAMES", static_cast<int>(Kind::Count));
    const char* reportFolder = std::getenv("VANTRELL_SOAK_REPORT");

    FicsPeer::Options options;
    options.mode = FicsPeer::Mode::Telnet;
    options.realShapes = true;
    options.initialMinutes = 1;
    options.opponentSecondsPerMove = 2;
    options.challengeDelay = 100ms;
    // A 6 kB burst takes the program some 6 s to read at 9600 baud: the flag owed
    // for the board line behind it comes after that.
    options.flagWait = 20s;
    std::vector<Kind> kinds;
    for (int i = 0; i < count; ++i) {
        kinds.push_back(static_cast<Kind>(i % static_cast<int>(Kind::Count)));
        options.games.push_back(gameOf(kinds.back()));
    }
    FicsPeer peer(options);
    testing::TempDirectory folder;
    writeServerConfig(folder.path(), peer.port());
    TmuxSession session({"/server", "/sd:3"}, 80, 25, folder.path(), {"VANTRELL_COM1"});
    ASSERT_TRUE(session.started());

    const auto started = std::chrono::steady_clock::now();
    const auto finished = [&] {
        int n = 0;
        for (const FicsPeer::GameReport& r : peer.games()) n += r.ended || r.dropped;
        return n;
    };
    std::string midGame, gameEnd;
    long peakRss = 0;
    int done = 0;
    for (;;) {
        const int before = done;
        peer.waitUntil(
            [&] {
                done = finished();
                return done > before || done == count;
            },
            hangLimit);
        peakRss = std::max(peakRss, statusKilobytes(session.programPid(), "VmRSS"));
        if (done == before || done == count) break;
        // Two pictures of the screen: at a game's end and in the middle of a game.
        if (gameEnd.empty() && kinds[static_cast<std::size_t>(done - 1)] == Kind::Resigns) {
            session.waitForScreen([](const TmuxSession::Screen& screen) {
                return std::any_of(screen.begin(), screen.end(), [](const std::string& line) {
                    return line.find("resigns}") != std::string::npos;
                });
            });
            gameEnd = screenText(session);
        }
        if (midGame.empty() && kinds[static_cast<std::size_t>(done)] == Kind::DrawOffer) {
            const auto index = static_cast<std::size_t>(done);
            peer.waitUntil([&] { return peer.games()[index].programMoves >= 2; }, 20s);
            midGame = screenText(session);
        }
    }
    const auto elapsed = std::chrono::steady_clock::now() - started;

    // Idle: waiting for a challenge that does not come.
    const int pid = session.programPid();
    std::this_thread::sleep_for(1s);
    const long ticksBefore = processorTicks(pid);
    const auto idleStart = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(3s);
    const long ticksAfter = processorTicks(pid);
    const double idleSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - idleStart).count();
    const double idleCpu =
        100.0 * static_cast<double>(ticksAfter - ticksBefore) / sysconf(_SC_CLK_TCK) / idleSeconds;
    const long peakKilobytes = statusKilobytes(pid, "VmHWM");

    session.sendKeys("Escape");
    const int exitCode = session.waitForExit(60s);

    // Each game that got a move has its file, in order, holding the server's moves.
    const std::vector<FicsPeer::GameReport> reports = peer.games();
    int fileNumber = 0, recordsEqual = 0, recordsExpected = 0, hangs = 0;
    std::ostringstream table;
    for (std::size_t i = 0; i < reports.size(); ++i) {
        const FicsPeer::GameReport& r = reports[i];
        if (!(r.ended || r.dropped)) ++hangs;
        bool equal = true;
        if (!r.moveList.empty()) {
            ++recordsExpected;
            std::vector<std::string> server;
            for (const std::string& m : r.moveList) server.push_back(plainMove(m));
            const std::vector<std::string> onFile =
                recordMoves(folder.path() / ("game." + std::to_string(++fileNumber)));
            equal = onFile == server;
            recordsEqual += equal;
            EXPECT_EQ(onFile, server) << "game " << i + 1 << " (" << kindName(kinds[i]) << ")";
        }
        table << (i + 1) << "  " << kindName(kinds[i]) << "  moves " << r.moveList.size() << "  "
              << (r.dropped ? "(line dropped)" : r.endNotice) << (equal ? "" : "  RECORD DIFFERS")
              << "\n";
    }
    EXPECT_EQ(hangs, 0);
    EXPECT_EQ(done, count);
    EXPECT_EQ(recordsEqual, recordsExpected);
    EXPECT_TRUE(peer.faults().empty()) << ::testing::PrintToString(peer.faults());
    EXPECT_EQ(exitCode, 0) << session.dump();
    const std::vector<std::string> received = peer.receivedLines();
    EXPECT_NE(std::find(received.begin(), received.end(), "quit"), received.end());
    EXPECT_GE(peer.connections(), 2);  // the server went away and came back

    std::ostringstream figures;
    figures << "games " << count << ", finished " << done << ", hangs " << hangs
            << ", records equal to the server's move lists " << recordsEqual << " of "
            << recordsExpected << ", connections " << peer.connections() << "\n"
            << "peak RSS " << peakKilobytes << " kB (largest sampled " << peakRss << " kB)"
            << ", CPU while idle " << idleCpu << " %, run "
            << std::chrono::duration_cast<std::chrono::seconds>(elapsed).count() << " s\n";
    std::cout << figures.str() << table.str();
    if (reportFolder != nullptr) {
        const std::filesystem::path out(reportFolder);
        std::ofstream(out / "figures.txt") << figures.str() << table.str();
        std::ofstream(out / "screen-mid-game.txt") << midGame;
        std::ofstream(out / "screen-game-end.txt") << gameEnd;
    }
}

}  // namespace
}  // namespace vantrell
