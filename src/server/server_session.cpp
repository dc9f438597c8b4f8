#include "server/server_session.h"

#include <algorithm>
#include <cctype>

#include "console/board_display.h"
#include "game/computer_move.h"
#include "game/record.h"
#include "search/think_hooks.h"
#include "server/board_line.h"
#include "server/serial_link.h"
#include "server/style12.h"
#include "server/time_allotment.h"

namespace vantrell {

namespace {

// The pauses of the dialogue with the modem and the server.
constexpr int dialAnswerPauseMilliseconds = 300;
constexpr int redialPauseMilliseconds = 100;
constexpr int settingPauseMilliseconds = 10;
constexpr int idlePassMilliseconds = 1;
constexpr int boardWaitPassMilliseconds = 5;
constexpr int gameStartPauseMilliseconds = 10;
constexpr int gameStartBeepHertz = 1000;
constexpr int gameStartBeepMilliseconds = 100;

// "Hi!" goes out after this long without a character from the server: servers
// log idle users out after an hour.
constexpr long keepAliveHundredths = 20L * 60 * 100;
// An accepted challenge whose game has not begun after this long was withdrawn.
constexpr long gameStartLimitHundredths = 60L * 100;
// The longest word kept.
constexpr std::size_t maxWordLength = 255;

constexpr std::string_view challengeWord = "\"decline\",";
constexpr std::string_view gameAgreedWord = "accepts";

// The time of day in hundredths, 0 without a console.
std::int32_t nowHundredths(Game& g) {
    return g.console == nullptr
               ? 0
               : static_cast<std::int32_t>(g.console->timeOfDay().totalHundredths());
}

// One pass of the terminal; true when it took a character from the server (a
// received 0xFE counts as none). Passes that find nothing to do leave the line a
// moment rather than spin.
bool terminalPass(Game& g, Link& link) {
    const bool keyWaiting = g.console != nullptr && g.console->keyWaiting();
    link.setLastReceived(noCharacter);
    link.pollLink();
    const bool took = link.lastReceived() != noCharacter;
    if (!took && !keyWaiting && g.console != nullptr) g.console->delay(idlePassMilliseconds);
    return took;
}

// Takes one character without showing it; true when there was one.
bool readPass(Link& link) {
    link.setLastReceived(noCharacter);
    link.readIfWaiting();
    return link.lastReceived() != noCharacter;
}

// Sends "Hi!" once per 20 minutes of silence from the server.
class KeepAlive {
  public:
    void check(Link& link) {
        const long idle = link.idleHundredths();
        if (idle < lastIdle_) nextAt_ = keepAliveHundredths;  // the server spoke meanwhile
        lastIdle_ = idle;
        if (idle < nextAt_) return;
        link.sendLine("Hi!");
        nextAt_ += keepAliveHundredths;
    }

  private:
    long lastIdle_ = 0;
    long nextAt_ = keepAliveHundredths;
};

// Appends the next word from the server to word: a word ends at a space or a
// line end (the separator is not part of it), at ESC or when the line is lost.
// The keep-alive line goes out between passes, so a word is never cut.
void readWord(Game& g, Link& link, KeepAlive& keepAlive, std::string& word) {
    for (;;) {
        const bool took = terminalPass(g, link);
        keepAlive.check(link);
        if (took) {
            const char c = link.lastReceived();
            if (c == '\b' || c == '\n' || c == '\r' || c == ' ') return;
            if (word.size() < maxWordLength) word += c;
        }
        if (link.escapePressed() || link.lineLost()) return;
    }
}

// The game number of a "{Game <n> (... Creating ...}" line, or -1.
int createdGameNumber(std::string_view line) {
    constexpr std::string_view head = "{Game ";
    if (!line.starts_with(head) || line.find(" Creating ") == std::string_view::npos) return -1;
    int number = 0;
    std::size_t i = head.size();
    if (i >= line.size() || !std::isdigit(static_cast<unsigned char>(line[i]))) return -1;
    for (; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])); ++i) {
        number = number * 10 + (line[i] - '0');
        if (number > 1000000) return -1;
    }
    return number;
}

enum class GameStart { Started, Withdrawn, Stopped };

// After a challenge was accepted: waits for the first board line of the game,
// noting its number from the server's "Creating" notice. A refusal, a new
// challenge or a minute without a board line means the game is not coming.
GameStart waitForGameStart(Game& g, Link& link, LinkServerSide& side) {
    const std::int32_t since = nowHundredths(g);
    for (;;) {
        const bool took = terminalPass(g, link);
        if (link.escapePressed() || link.lineLost()) return GameStart::Stopped;
        const LineTracker& lines = link.lines();
        if (took && lines.boardLineJustStarted()) return GameStart::Started;
        if (took && lines.lineJustEnded()) {
            const std::string_view line = lines.lastLine();
            const int created = createdGameNumber(line);
            if (created >= 0) side.setGameNumber(created);
            if (line.starts_with("You have no offers to accept.") ||
                line.starts_with("Challenge:")) {
                return GameStart::Withdrawn;
            }
        }
        if (hundredthsBetween(since, nowHundredths(g)) >= gameStartLimitHundredths) {
            return GameStart::Withdrawn;
        }
    }
}

// The prediction and time state of the think driver starts afresh with every game.
void forgetLastGame(Game& g) {
    ThinkState& think = g.engine.think;
    think.predictedReplyMove = Move{};
    think.predictedReplyNotation.clear();
    think.predictedReplyCoords = CoordText{};
    think.ponderTimeUp = 0;
    think.resumeDepth = 0;
    g.engine.search.timeCredit = 0;
    g.ponder = PonderState{};
    g.game.predictedReplyPlayed = 0;
}

// Whether the position differs from the standard start, square by square, by the
// value of the piece on each square.
bool differsFromStart(const Position& pos) {
    for (int f = 1; f <= 8; ++f) {
        for (int r = 1; r <= 8; ++r) {
            if (pos.pieceValue[pos.board[f][r]] != pos.pieceValue[pos.startBoard[f][r]])
                return true;
        }
    }
    return false;
}

// Dials until the modem reports a connection; false when the person pressed ESC
// or the input ended (nobody is there to log in).
bool dial(Game& g, Link& link, const std::string& number) {
    Console& con = *g.console;
    // The dialing and the log-in have the screen to themselves: the modem's and
    // the server's text would scroll over the board.
    con.clearScreen();
    for (;;) {
        link.sendLine("atdt" + number);
        con.write("Dialing " + number + "...");
        con.writeLine("  (ESC stops)");
        con.delay(dialAnswerPauseMilliseconds);
        DialAnswer answer = DialAnswer::None;
        while (answer == DialAnswer::None) {
            const bool took = terminalPass(g, link);
            if (link.escapePressed() || (!took && link.inputEnded())) return false;
            if (took && link.lines().lineJustEnded()) {
                answer = dialAnswerOf(link.lines().lastLine());
            }
        }
        if (answer == DialAnswer::Connected) return true;
        con.delay(redialPauseMilliseconds);
    }
}

}  // namespace

DialAnswer dialAnswerOf(std::string_view line) {
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    const auto isWord = [&](std::string_view word) {
        return line == word || (line.starts_with(word) && line[word.size()] == ' ');
    };
    if (isWord("CONNECT")) return DialAnswer::Connected;
    for (std::string_view failed :
         {"BUSY", "NO CARRIER", "NO ANSWER", "NO DIALTONE", "NO DIAL TONE", "ERROR"}) {
        if (isWord(failed)) return DialAnswer::TryAgain;
    }
    return DialAnswer::None;  // the echo of the dial command, or anything else
}

void openLink(ServerSession& session, Console& console) {
    const ServerConfig& c = session.config;
    openPort(session.serial, c.serverPort, c.serverBaud, serverParity, serverDataBits,
             serverStopBits, serverFlowControl);
    session.portOpen = true;
    session.link = std::make_unique<SerialLink>(session.serial, c.serverPort, console);
    session.side = std::make_unique<LinkServerSide>(*session.link, &console);
}

void closeLink(ServerSession& session) {
    if (!session.portOpen) return;
    session.side.reset();
    session.link.reset();
    closePort(session.serial, session.config.serverPort);
    session.portOpen = false;
}

void resetServerGame(Game& g) {
    Position& pos = g.pos;
    g.console->seedRandom();
    g.game.gameOver = 0;
    pos.kingMoved.fill(0);
    pos.kingRookMoved.fill(0);
    pos.queenRookMoved.fill(0);
    setStandardStart(pos);
    g.console->clearScreen();
    drawBoard(*g.console, g.pointer(), pos.board);
    setPieceValues(pos);
}

void awaitChallenge(Game& g, Link& link, LinkServerSide& side) {
    KeepAlive keepAlive;
    for (;;) {
        std::string word;
        bool challenged = false;
        for (;;) {
            word.clear();
            readWord(g, link, keepAlive, word);
            if (link.escapePressed() || link.lineLost()) return;
            if (word == challengeWord) {
                challenged = true;
                break;
            }
            if (word == gameAgreedWord) break;
        }
        if (challenged) link.sendLine("accept");
        resetServerGame(g);
        const GameStart start = waitForGameStart(g, link, side);
        if (start == GameStart::Stopped) return;
        if (start == GameStart::Started) break;
    }
    g.console->delay(gameStartPauseMilliseconds);
    g.console->beep(gameStartBeepHertz, gameStartBeepMilliseconds);
}

void parseBoardLine(Game& g, ServerClocks& clocks, Link& link, LinkServerSide& side) {
    Console& con = *g.console;
    g.game.predictedReplyPlayed = 0;
    const Board before = g.pos.board;
    for (int i = 0; i < 16; ++i) con.writeLine("");
    con.gotoXY(1, 10);

    const std::int32_t waitStart = nowHundredths(g);
    bool flagged = false;
    for (;;) {
        if (link.lineLost()) {
            g.game.gameOver = 1;
            break;
        }
        const bool took = readPass(link);
        const LineTracker& lines = link.lines();
        if (took && lines.lineJustEnded()) {
            const std::string_view line = lines.lastLine();
            BoardLine board;
            // A board the engine cannot play on (too many pieces, a king too many
            // or missing) is passed over as a garbled line is.
            if (line.starts_with("<12> ") && parseStyle12(line, board) &&
                boardIsPlayable(boardAfterLine(board, g.pos.board))) {
                applyBoardLine(g, clocks, board, before);
                side.setGameNumber(board.gameNumber);
                break;
            }
            if (LineTracker::isGameEnd(line, side.gameNumber())) {
                g.game.gameOver = 1;
                break;
            }
        }
        if (!took) {
            // Waiting for the opponent: claim the win on time once their clock,
            // counted down from the last board line, has run out.
            const Color opponent = g.pos.opponentColor;
            if (!flagged && g.pos.computerColor != NoColor && opponent != NoColor) {
                const long left =
                    100L * (opponent == White ? clocks.whiteClock : clocks.blackClock);
                if (hundredthsBetween(waitStart, nowHundredths(g)) > left) {
                    link.sendLine("flag");
                    flagged = true;
                }
            }
            con.delay(boardWaitPassMilliseconds);
        }
    }
    link.sendLine("flag");
}

void playServerGame(Game& g, ServerClocks& clocks, Link& link, LinkServerSide& side) {
    Position& pos = g.pos;
    GameState& game = g.game;
    g.settings.bookEnabled = 1;
    for (auto& move : game.moveHistory) move = {};
    game.moveNumber = 1;
    for (auto& files : pos.doublePushed) files.fill(0);
    game.gameOver = 0;
    pos.computerColor = NoColor;
    pos.opponentColor = NoColor;
    game.nonStandardStart = 0;
    resetBookState(g.book);
    pos.hasCastled.fill(0);
    forgetLastGame(g);
    g.record.gameRecord.clear();
    g.record.lastRecordedColor = NoColor;
    readGameNumber(g.record);
    ++g.record.gameNumber;

    bool firstLine = true;
    while (!game.gameOver) {
        parseBoardLine(g, clocks, link, side);
        drawCompactBoard(*g.console, pos.board);
        if (firstLine && game.moveNumber == 1 && !game.nonStandardStart && differsFromStart(pos)) {
            game.nonStandardStart = 1;
        }
        firstLine = false;
        if (pos.sideToMove == pos.computerColor && !game.gameOver) {
            pos.doublePushed[pos.computerColor].fill(0);
            computerMove(g, serverThinkSeconds(clocks, pos.computerColor));
            pos.doublePushed[pos.opponentColor].fill(0);
        }
        if (link.lineLost()) game.gameOver = 1;
    }

    if (g.record.lastRecordedColor == White) {
        appendRecordLine(g.record, g.record.gameRecord);
        g.record.gameRecord.clear();
    }
    std::string unsaved;  // the server's games go on; the next one may reuse the number
    saveGameNumber(g.record, unsaved);
    g.console->clearScreen();
}

ServerEnd runServerMode(Game& g, ServerClocks& clocks, ServerSession& session) {
    Link& link = *session.link;
    LinkServerSide& side = *session.side;
    Console& con = *g.console;
    g.server = &side;
    g.engine.ponderWatch = &side;

    link.clearEscape();
    if (!dial(g, link, session.config.phoneNumber)) return ServerEnd::NotConnected;
    con.writeLine("Please login and then log Vantrell onto a chess server.");
    con.writeLine("Once you have done this, press the ESC key to enable server mode.");

    link.clearEscape();
    link.setLocalEcho(true);  // the person logs in: what they type is seen
    while (!link.escapePressed()) {
        if (link.lineLost()) return ServerEnd::LineLost;
        if (!terminalPass(g, link) && link.inputEnded()) return ServerEnd::NotLoggedIn;
    }
    link.setLocalEcho(false);
    link.clearEscape();

    const std::string formula = ("set formula " + session.config.ratingFormula).substr(0, 255);
    for (const std::string& line :
         {std::string("tell wexa Hi from Vantrell v3.3!"), std::string("set shout 0"),
          std::string("set cshout 0"), std::string("set sshout 0"), std::string("set tell 1"),
          std::string("set kibitz 0"), std::string("set style 12"), formula}) {
        link.sendLine(line);
        con.delay(settingPauseMilliseconds);
    }

    for (;;) {
        g.game.gameOver = 0;
        awaitChallenge(g, link, side);
        if (link.lineLost()) return ServerEnd::LineLost;
        if (!link.escapePressed() && !g.game.gameOver) playServerGame(g, clocks, link, side);
        if (link.lineLost()) return ServerEnd::LineLost;
        if (link.escapePressed()) return ServerEnd::Escaped;
    }
}

}  // namespace vantrell
