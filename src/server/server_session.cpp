#include "server/server_session.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "console/board_display.h"
#include "console/screen_layout.h"
#include "game/computer_move.h"
#include "game/record.h"
#include "search/think_hooks.h"
#include "server/board_line.h"
#include "server/serial_link.h"
#include "server/server_notices.h"
#include "server/time_allotment.h"

namespace vantrell {

namespace {

// The pauses of the dialogue with the modem and the server.
constexpr int dialAnswerPauseMilliseconds = 300;
constexpr int redialPauseMilliseconds = 100;
constexpr int settingPauseMilliseconds = 10;
constexpr int idlePassMilliseconds = 1;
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

// Whether the word stands in the line between spaces (or the line's ends).
bool hasWord(std::string_view line, std::string_view word) {
    for (std::size_t at = line.find(word); at != std::string_view::npos;
         at = line.find(word, at + 1)) {
        const bool startsWord = at == 0 || line[at - 1] == ' ';
        const std::size_t end = at + word.size();
        if (startsWord && (end == line.size() || line[end] == ' ')) return true;
    }
    return false;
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

// The server's text made fit to show: control bytes become '?'.
std::string printable(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) c = '?';
    }
    return out;
}

// The final position and the server's end notice, kept on the screen until the
// next challenge arrives: drawn again after every line the server sends meanwhile.
// The server's text goes to the rows below, from the top of them again once it
// reaches the last, so that nothing scrolls the board away; textLine counts the
// lines shown so far.
void showGameEnd(Console& con, const Board& board, std::string_view notice, int textLine) {
    drawCompactBoard(con, board);
    std::string row = notice.empty() ? std::string("Game over") : printable(notice);
    row.resize(screenColumns - 1, ' ');
    con.gotoXY(1, serverResultLine);
    con.write(row);
    const int textRow = heldTextFirstLine + textLine % heldTextLines;
    con.gotoXY(1, textRow);
    con.write(std::string(screenColumns - 1, ' '));
    con.gotoXY(1, textRow);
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
    think.ponderTimeUp = false;
    think.resumeDepth = 0;
    g.engine.search.timeCredit = 0;
    g.ponder = PonderState{};
    g.progress.predictedReplyPlayed = false;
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

// Dials until the modem reports a connection; false when the person pressed ESC,
// or when the input ended while a person has to log in (byHand): nobody is
// there to do it. With a log-in file the program dials on unattended.
bool dial(Game& g, Link& link, const std::string& number, bool byHand) {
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
            if (link.escapePressed() || (byHand && !took && link.inputEnded())) return false;
            if (took && link.lines().lineJustEnded()) {
                answer = dialAnswerOf(link.lines().lastLine());
            }
        }
        if (answer == DialAnswer::Connected) return true;
        con.delay(redialPauseMilliseconds);
    }
}

// After a lost line the number is dialled again after a pause that doubles from
// the first to the longest.
constexpr int firstRedialPauseSeconds = 5;
constexpr int longestRedialPauseSeconds = 240;
// Log-in prompts answered before the log-in file is taken to be refused.
constexpr int logInAttempts = 3;

enum class LogInResult { Done, ByHand };

// The terminal phase with a log-in file: the handle goes out at the server's
// "login:" prompt, the password at "password:" (the server does not echo it, and
// the program shows and keeps it nowhere), and the first prompt after that ends
// the phase. ESC hands the terminal back to the person, as does a log-in the
// server keeps refusing. The line going ends it too.
LogInResult logInByItself(Game& g, Link& link, const ServerLogIn& logIn) {
    Console& con = *g.console;
    con.writeLine("Logging in as " + logIn.handle + " (ESC to log in by hand).");
    link.clearEscape();
    std::string tail;  // the last characters from the server
    int attempts = 0;
    bool passwordSent = false;
    for (;;) {
        const bool took = terminalPass(g, link);
        if (link.lineLost()) return LogInResult::Done;
        if (link.escapePressed()) {
            link.clearEscape();
            return LogInResult::ByHand;
        }
        if (!took) continue;
        tail += link.lastReceived();
        if (tail.size() > 16) tail.erase(0, tail.size() - 16);
        if (tail.ends_with("login: ")) {
            if (++attempts > logInAttempts) {
                con.writeLine("");
                con.writeLine("The server does not accept the log-in in server.login.");
                return LogInResult::ByHand;
            }
            link.sendLine(logIn.handle);
            passwordSent = false;
            tail.clear();
        } else if (tail.ends_with("password: ")) {
            link.sendLine(logIn.password);
            passwordSent = true;
            tail.clear();
        } else if (passwordSent && tail.ends_with("% ")) {
            return LogInResult::Done;
        }
    }
}

// The settings the program plays with, sent after each log-in.
void sendSettings(Game& g, Link& link, const std::string& ratingFormula) {
    const std::string formula = ("set formula " + ratingFormula).substr(0, 255);
    for (const std::string& line :
         {std::string("tell wexa Hi from Vantrell v3.3!"), std::string("set shout 0"),
          std::string("set cshout 0"), std::string("set sshout 0"), std::string("set tell 1"),
          std::string("set kibitz 0"), std::string("set style 12"), formula}) {
        link.sendLine(line);
        g.console->delay(settingPauseMilliseconds);
    }
}

// Waits the given seconds, showing what the line brings; false on ESC.
bool pauseUnlessEscape(Game& g, Link& link, int seconds) {
    const std::int32_t since = nowHundredths(g);
    while (hundredthsBetween(since, nowHundredths(g)) < 100L * seconds) {
        terminalPass(g, link);
        if (link.escapePressed()) return false;
    }
    return true;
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
    g.progress.gameOver = false;
    pos.kingMoved.fill(false);
    pos.kingRookMoved.fill(false);
    pos.queenRookMoved.fill(false);
    setStandardStart(pos);
    g.console->clearScreen();
    drawBoard(*g.console, g.pointer(), pos.board);
    setPieceValues(pos);
}

void awaitChallenge(Game& g, Link& link, LinkServerSide& side) {
    KeepAlive keepAlive;
    int heldLines = 0;
    for (;;) {
        std::string word;
        bool challenged = false;
        for (;;) {
            word.clear();
            readWord(g, link, keepAlive, word);
            if (link.escapePressed() || link.lineLost()) return;
            // The words count only in the server's own notices, taken whole at the
            // line's end: a player quoting them in a tell or a shout is not the server.
            if (!link.lines().lineJustEnded()) continue;
            if (side.holdingGameEnd())
                showGameEnd(*g.console, g.pos.board, side.gameEndNotice(), ++heldLines);
            const std::string_view line = link.lines().lastLine();
            if (isChallengeNotice(line) && hasWord(line, challengeWord)) {
                challenged = true;
                break;
            }
            if (isGameAgreedNotice(line) && hasWord(line, gameAgreedWord)) break;
        }
        if (challenged) link.sendLine("accept");
        side.setHoldingGameEnd(false);
        resetServerGame(g);
        const GameStart start = waitForGameStart(g, link, side);
        if (start == GameStart::Stopped) return;
        if (start == GameStart::Started) break;
    }
    g.console->delay(gameStartPauseMilliseconds);
    g.console->beep(gameStartBeepHertz, gameStartBeepMilliseconds);
}

void playServerGame(Game& g, ServerClocks& clocks, Link& link, LinkServerSide& side) {
    Position& pos = g.pos;
    GameState& progress = g.progress;
    g.settings.bookEnabled = true;
    for (auto& move : progress.moveHistory) move = {};
    progress.moveNumber = 1;
    for (auto& files : pos.doublePushed) files.fill(false);
    progress.gameOver = false;
    pos.computerColor = NoColor;
    pos.opponentColor = NoColor;
    progress.nonStandardStart = false;
    resetBookState(g.book);
    pos.hasCastled.fill(false);
    forgetLastGame(g);
    side.noteGameEnd("");
    side.programOnMove();
    side.setAbortWelcome(false);
    g.record.gameRecord.clear();
    g.record.lastRecordedColor = NoColor;
    readGameNumber(g.record);
    ++g.record.gameNumber;

    bool firstLine = true;
    while (!progress.gameOver) {
        applyNextBoardLine(g, clocks, link, side);
        drawCompactBoard(*g.console, pos.board);
        if (firstLine && progress.moveNumber == 1 && !progress.nonStandardStart &&
            differsFromStart(pos)) {
            progress.nonStandardStart = true;
        }
        firstLine = false;
        if (pos.sideToMove == pos.computerColor && !progress.gameOver) {
            pos.doublePushed[pos.computerColor].fill(false);
            computerMove(g, serverThinkSeconds(clocks, pos.computerColor));
            pos.doublePushed[pos.opponentColor].fill(false);
        }
        if (link.lineLost()) progress.gameOver = true;
    }

    side.programOnMove();
    side.setAbortWelcome(false);
    if (g.record.lastRecordedColor == White) {
        appendRecordLine(g.record, g.record.gameRecord);
        g.record.gameRecord.clear();
    }
    // A game that ended before any move (aborted, adjourned at once) wrote no
    // file: its number is not used up.
    if (g.record.lastRecordedColor != NoColor) {
        // Not told: the server's games go on, and the next one may reuse the number.
        saveGameNumber(g.record, nullptr);
    }
    showGameEnd(*g.console, pos.board, side.gameEndNotice(), 0);
    side.setHoldingGameEnd(true);
}

ServerEnd runServerMode(Game& g, ServerClocks& clocks, ServerSession& session) {
    Link& link = *session.link;
    LinkServerSide& side = *session.side;
    Console& con = *g.console;
    g.server = &side;
    g.engine.ponderWatch = &side;
    const std::optional<ServerLogIn>& logIn = session.config.logIn;

    link.clearEscape();
    int redialPauseSeconds = firstRedialPauseSeconds;
    for (;;) {
        if (!dial(g, link, session.config.phoneNumber, !logIn)) return ServerEnd::NotConnected;
        const LogInResult loggedIn = logIn ? logInByItself(g, link, *logIn) : LogInResult::ByHand;
        if (loggedIn == LogInResult::ByHand) {
            con.writeLine("Please login and then log Vantrell onto a chess server.");
            con.writeLine("Once you have done this, press the ESC key to enable server mode.");
            link.clearEscape();
            link.setLocalEcho(true);  // the person logs in: what they type is seen
            while (!link.escapePressed() && !link.lineLost()) {
                if (!terminalPass(g, link) && link.inputEnded()) return ServerEnd::NotLoggedIn;
            }
            link.setLocalEcho(false);
        }
        link.clearEscape();

        if (!link.lineLost()) {
            if (loggedIn == LogInResult::Done) redialPauseSeconds = firstRedialPauseSeconds;
            sendSettings(g, link, session.config.ratingFormula);
            for (;;) {
                g.progress.gameOver = false;
                awaitChallenge(g, link, side);
                if (link.lineLost()) break;
                if (!link.escapePressed() && !g.progress.gameOver)
                    playServerGame(g, clocks, link, side);
                if (link.lineLost()) break;
                if (link.escapePressed()) {
                    link.sendLine("quit");  // log out before the line is hung up
                    return ServerEnd::Escaped;
                }
            }
        }
        // The line is gone. Without a log-in file nobody could log in again.
        if (!logIn) return ServerEnd::LineLost;
        con.writeLine("");
        con.writeLine("The connection to the chess server was lost; dialling again in " +
                      std::to_string(redialPauseSeconds) + " s (ESC ends).");
        if (!pauseUnlessEscape(g, link, redialPauseSeconds)) return ServerEnd::Escaped;
        redialPauseSeconds = std::min(2 * redialPauseSeconds, longestRedialPauseSeconds);
        link.startAfresh();
    }
}

}  // namespace vantrell
