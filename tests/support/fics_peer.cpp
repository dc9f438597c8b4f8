// The scripted chess server: the socket and its thread, the modem and log-in
// dialogues, the server's answers to commands, and the games of the script.
#include "support/fics_peer.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <span>
#include <stdexcept>
#include <thread>

#include "board/notation.h"
#include "board/position.h"
#include "game/apply_move.h"
#include "search/attacks.h"
#include "search/legality.h"
#include "search/search_tables.h"
#include "search/setup.h"

namespace vantrell::testing {

namespace {

using SteadyClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Ends each reply made through answer or announce, and follows the board lines and the log-in
// greeting.
constexpr std::string_view prompt = "fics% ";
constexpr std::string_view standardArray =
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// Telnet: IAC WILL ECHO hides what the person types, IAC WONT ECHO shows it again.
constexpr std::string_view willEcho = "\xFF\xFB\x01";
// password sends this before it checks the text, so echo is back on whether the log-in succeeds or
// starts again.
constexpr std::string_view wontEcho = "\xFF\xFC\x01";

// The cast to unsigned char matters: tolower is undefined for negative values, which a plain char
// above 127 can be.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// substr shortens the count to what is there, so a text shorter than start compares unequal
// instead of failing.
bool startsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

// The remainder is padded to two digits: 65 seconds gives "1:05" and 70 gives "1:10".
std::string minutesSeconds(int seconds) {
    const int s = std::abs(seconds) % 60;
    return std::to_string(seconds / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

// Rows count from Black's side, as boardText prints them: row 8 is White's home row and row 1 is
// Black's.
std::string squareName(int file, int row) {
    return {fileLetter(file), rankDigit(row)};
}

// A move as the program writes it: e2-e4 or e7-e8=Q after "set style 10", or a
// book move as four characters, e2e4.
struct MoveText {
    Move move;
    char promotion = 0;
    // Tells the two kinds of move apart later on: a hyphen move needs "set style 10" before it and
    // three lines after it, a move without one counts as a book move and owes a single whisper.
    bool hyphen = false;
};

// Cuts the two squares out, then judges what is left: "e7-e8=Q" becomes squares "e7e8" with the
// rest "=Q", and a lower-case q is stored as Q. Any other rest makes the whole text no move. On
// false, out may be partly filled, so callers must not use it.
bool readMoveText(std::string_view text, MoveText& out) {
    std::string squares;
    if (text.size() >= 5 && text[2] == '-') {
        out.hyphen = true;
        squares = std::string(text.substr(0, 2)) + std::string(text.substr(3, 2));
        text.remove_prefix(5);
    } else if (text.size() >= 4) {
        squares = std::string(text.substr(0, 4));
        text.remove_prefix(4);
    } else {
        return false;
    }
    if (!parseCoordText(squares, out.move)) return false;
    if (text.empty()) return true;
    if (text.size() == 2 && text[0] == '=' && std::strchr("QRBNqrbn", text[1]) != nullptr) {
        out.promotion = static_cast<char>(std::toupper(static_cast<unsigned char>(text[1])));
        return true;
    }
    return false;
}

// Adds up piece values indexed by pieceKind. A full starting side gives 8*1 + 2*5 + 2*3 + 2*3 + 9
// = 39, the king counting nothing.
int material(const Board& board, Color side) {
    constexpr std::array<int, 7> values = {0, 1, 5, 3, 3, 9, 0};
    int sum = 0;
    for (int f = 1; f <= 8; ++f) {
        for (int r = 1; r <= 8; ++r) {
            if (pieceColor(board[f][r]) == side) sum += values[pieceKind(board[f][r])];
        }
    }
    return sum;
}

}  // namespace

// The state and the work of the server thread. Bytes go from run through take into lines,
// finishLine hands each line to the log-in or to command, and tick does what depends on time:
// challenges and the opponent's replies. All of this runs with the mutex held, which run takes
// once per pass, so these methods must not lock it again; the public getters take the same mutex
// from the test's thread.
struct FicsPeer::Impl {
    // Decides who gets a finished line. ModemCommand occurs only in modem mode, before a dial
    // succeeds; commands and moves are understood only in Ready.
    enum class Phase { ModemCommand, LoginName, Password, Ready };
    // Where the telnet filter stands inside a control sequence. It is kept between reads because a
    // sequence may be split over two of them.
    enum class TelnetInput { Data, Iac, Option, Sub, SubIac };

    // The game being played.
    struct Play {
        // Index of this game in both opt.games and reports, which have the same length.
        std::size_t index = 0;
        Position pos;
        std::unique_ptr<SearchTables> tables = std::make_unique<SearchTables>();
        // Indexed directly by the Color value. Only makeMove changes it after the start; time
        // running while the opponent thinks is worked out in opponentTimeLeft.
        std::array<int, 3> clock{};  // seconds left, by Color
        int fullMove = 1;
        int irreversible = 0;  // half-moves since the last capture or pawn move
        // Counted from 0 for the a-file, as the board line gives it: after e2-e4 it is 4. It is -1
        // when the last move was no double pawn step.
        int doublePushFile = -1;
        std::string moveString = "none", took = "0:00", shortNotation = "none";
        SteadyClock::time_point turnStarted;
        std::string lastProgramMove;
        std::deque<std::string> owed;  // the lines the program's move still owes
        std::string predicted;         // the program's predicted reply, in its notation
        // True while the opponent is on move and tick has still to answer. While it is set, a move
        // by the program is a fault.
        bool replyDue = false;
        SteadyClock::time_point replyDueSince;
        std::map<std::string, int> seen;  // positions and how often they stood
        // Remembers that the program's own last move brought a position up for the third time, so
        // a draw claim still holds after the opponent has replied and the board has changed.
        bool programMoveRepeated = false;
        bool abortRequested = false;  // the opponent asked to abort
    };

    Options opt;
    int listenFd = -1;
    int conn = -1;
    int listenPort = 0;
    // A pipe whose only use is to wake the thread out of poll; anything readable on it ends run.
    std::array<int, 2> wake{-1, -1};
    std::thread thread;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<std::string> received, faultList;
    std::string sent;
    std::vector<GameReport> reports;
    // The flags still owed are boardsSent - flagsMatched - flagsExcused. With 5 boards sent, 3
    // answered and 1 excused, one is owed. Only style 12 boards are counted.
    int dials = 0, connectionCount = 0, boardsSent = 0, flagsMatched = 0, flagsExcused = 0;
    // Set by the first good password and not cleared by a hang-up, so it says that a log-in has
    // happened, not that one is in force.
    bool loggedInFlag = false;

    Phase phase = Phase::LoginName;
    TelnetInput telnetIn = TelnetInput::Data;
    // previousLine is updated only after a command has been handled, so programMove still sees the
    // line that came before the move.
    std::string line, previousLine;
    int busyLeft = 0;
    int style = 12;
    // Due means a challenge is waiting for its time in challengeAt; open means it has been
    // announced and can be accepted or declined.
    bool challengeOpen = false, challengeDue = false;
    // The game has just ended here and the program may not have seen the notice
    // yet: one move of its that crosses the notice is what a real server answers
    // "You are not playing a game." to, not a fault.
    bool moveMayCrossTheEnd = false;
    SteadyClock::time_point challengeAt;
    std::size_t nextGame = 0;
    // Null between games. script, report and the methods built on them need it set, and endGame
    // and hangUp clear it.
    std::unique_ptr<Play> play;
    bool withdrawalDone = false;  // the game's first challenge was withdrawn already

    // Binds to port 0 on the loopback address, so the system picks a free port, and getsockname
    // reads it back. The reports are sized here, one per scripted game, so later indexing holds.
    // The thread starts last, when everything it uses is in place.
    explicit Impl(Options options) : opt(std::move(options)) {
        busyLeft = opt.busyAnswers;
        reports.resize(opt.games.size());
        listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listenFd < 0 || ::bind(listenFd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listenFd, 4) != 0 ||
            ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            ::pipe2(wake.data(), O_CLOEXEC) != 0) {
            // No destructor runs for an object whose constructor throws, so the descriptors opened
            // so far have to be closed by hand.
            closeAll();
            throw std::runtime_error("the test server cannot listen on 127.0.0.1");
        }
        listenPort = ntohs(address.sin_port);
        thread = std::thread([this] { run(); });
    }

    // Each descriptor becomes -1 once closed, so a second call does nothing, and it works however
    // far the constructor got.
    void closeAll() {
        for (int* fd : {&conn, &listenFd, &wake[0], &wake[1]}) {
            if (*fd >= 0) ::close(*fd);
            *fd = -1;
        }
    }

    // Serves one connection at a time: while conn is open it takes the listener's place in the
    // poll set, and another caller waits in the backlog. The poll wakes after 10 ms even without
    // input so that tick can act on time. It waits before taking the mutex, which leaves the
    // getters free to run meanwhile.
    void run() {
        for (;;) {
            std::array<pollfd, 2> fds{
                {{wake[0], POLLIN, 0}, {conn >= 0 ? conn : listenFd, POLLIN, 0}}};
            ::poll(fds.data(), fds.size(), 10);
            if (fds[0].revents != 0) return;
            std::lock_guard lock(mutex);
            if (fds[1].revents != 0) {
                if (conn < 0) {
                    conn = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
                    if (conn >= 0) connected();
                } else {
                    std::array<char, 512> buffer;
                    const ssize_t n = ::read(conn, buffer.data(), buffer.size());
                    // Zero means the program closed the line, a negative value that reading
                    // failed; both end the connection, and the loop below then has nothing to do.
                    if (n <= 0) hangUp();
                    // conn is tested again for each byte because a line such as "quit" may hang up
                    // halfway through the buffer; the bytes after it are dropped.
                    for (ssize_t i = 0; i < n && conn >= 0; ++i)
                        take(buffer[static_cast<std::size_t>(i)]);
                }
            }
            // Runs after the input of this pass, so a "flag" that has just arrived is counted
            // before tick decides whether one is missing.
            tick();
            changed.notify_all();
        }
    }

    // --- the connection -----------------------------------------------------

    void send(std::string_view text) {
        // Recorded before it goes to the socket, so sentText holds text even when the line is gone
        // or breaks midway.
        sent += text;
        while (conn >= 0 && !text.empty()) {
            // A send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a write to
            // a closed line into an error return; without it SIGPIPE would by default kill the
            // whole test process.
            const ssize_t n = ::send(conn, text.data(), text.size(), MSG_NOSIGNAL);
            if (n <= 0) return;
            text.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    // An answer to a command: its lines, then the prompt.
    void answer(const std::string& text) { send(text + "\n\r" + std::string(prompt)); }
    // Something the server says unasked: on a line of its own, then the prompt.
    void announce(const std::string& text) { send("\n\r" + text + "\n\r" + std::string(prompt)); }
    // Faults are only collected. The server carries on after one, so a single run can gather
    // several.
    void fault(const std::string& text) { faultList.push_back(text); }
    bool telnet() const { return opt.mode == Mode::Telnet || opt.telnetInModemMode; }

    // Each connection starts in style 12 with an empty line and a fresh telnet filter. In modem
    // mode the program must dial first; otherwise the log-in text goes out at once.
    void connected() {
        ++connectionCount;
        line.clear();
        telnetIn = TelnetInput::Data;
        style = 12;
        if (opt.mode == Mode::Modem) {
            phase = Phase::ModemCommand;
        } else {
            startLogIn();
        }
    }

    void hangUp() {
        // Must come before play is cleared, since the index is in it. The report stays unended,
        // and nextGame has already moved on, so a dropped game is not offered again.
        if (play) reports[play->index].dropped = !reports[play->index].ended;
        play.reset();
        if (conn >= 0) ::close(conn);
        conn = -1;
        challengeOpen = challengeDue = false;
        // Writes off the flags still owed, as the program can no longer send them: with 5 boards
        // sent and 3 matched, 2 are excused and the next connection starts with none owed.
        flagsExcused = boardsSent - flagsMatched;
    }

    // Splits the byte stream into lines by mode. Modem lines end with CR. On a telnet line LF ends
    // the line, lineByte drops the CR before it, and control sequences are filtered out first.
    void take(char c) {
        const auto b = static_cast<unsigned char>(c);
        if (phase == Phase::ModemCommand) {
            send(std::string(1, c));  // a modem in command mode echoes
            if (c == '\r') {
                modemCommand();
            } else {
                lineByte(c);
            }
            return;
        }
        if (opt.mode == Mode::Modem) {
            if (c == '\r') {
                finishLine();
            } else {
                lineByte(c);
            }
            return;
        }
        switch (telnetIn) {
            case TelnetInput::Data:
                if (b == 0xFF) {
                    telnetIn = TelnetInput::Iac;
                } else if (c == '\n') {
                    finishLine();
                } else {
                    lineByte(c);
                }
                break;
            case TelnetInput::Iac:
                telnetIn = b >= 0xFB ? TelnetInput::Option
                                     : (b == 0xFA ? TelnetInput::Sub : TelnetInput::Data);
                if (b == 0xFF) lineByte(c);
                break;
            // The option byte is swallowed and gets no reply; the program's telnet offers and
            // refusals change nothing here.
            case TelnetInput::Option:
                telnetIn = TelnetInput::Data;
                break;
            case TelnetInput::Sub:
                if (b == 0xFF) telnetIn = TelnetInput::SubIac;
                break;
            // Only FF F0 closes a subnegotiation. Any other byte after FF goes back to Sub, so a
            // doubled FF inside the data does not end it early.
            case TelnetInput::SubIac:
                telnetIn = b == 0xF0 ? TelnetInput::Data : TelnetInput::Sub;
                break;
        }
    }

    // A character of the line being typed; CR, LF and NUL never belong to it.
    void lineByte(char c) {
        // Backspace and delete take back the last character, and do nothing on an empty line.
        if (c == 8 || c == 127) {
            if (!line.empty()) line.pop_back();
        } else if (c != '\r' && c != '\n' && c != '\0') {
            line += c;
        }
    }

    void finishLine() {
        // The line is copied and cleared before it is handled, so the next one starts empty
        // whatever the handler does.
        const std::string text = line;
        line.clear();
        received.push_back(text);
        switch (phase) {
            case Phase::LoginName:
                logInName(text);
                break;
            case Phase::Password:
                password(text);
                break;
            default:
                command(text);
                previousLine = text;
                break;
        }
    }

    // --- the modem and the log-in ---------------------------------------------

    void modemCommand() {
        // Reads lines as a modem in command mode would: an empty line gets no answer, "atz" gets
        // OK, "atdt5" dials, and a line without the "at" gets ERROR.
        const std::string text = line;
        line.clear();
        received.push_back(text);
        const std::string l = lower(text);
        if (l.empty()) return;
        if (!startsWith(l, "at")) {
            send("\r\nERROR\r\n");
        } else if (!startsWith(l, "atd")) {
            send("\r\nOK\r\n");
        } else {
            ++dials;
            // With busyAnswers at 2 the first two dials get BUSY and the third connects, and dials
            // then stands at 3. Only a connecting dial leaves command mode.
            if (busyLeft > 0) {
                --busyLeft;
                send("\r\nBUSY\r\n");
            } else {
                send("\r\nCONNECT 9600\r\n");
                startLogIn();
            }
        }
    }

    void startLogIn() {
        phase = Phase::LoginName;
        send(
            "\n\r**** Welcome to the chess server on 127.0.0.1 ****\n\r\n\r"
            "If you are not a registered player, enter the login name \"guest\".\n\r\n\r"
            "login: ");
    }

    void logInName(const std::string& name) {
        if (name.empty()) {
            send("login: ");
            return;
        }
        // Another name is noted as a fault, yet the log-in goes on to the password, so the rest of
        // the dialogue can still be tested.
        if (lower(name) != lower(opt.account)) fault("logged in as \"" + name + "\"");
        phase = Phase::Password;
        send("\n\r\"" + name +
             "\" is a registered name.  If it is yours, type the password.\n\r"
             "If not, just hit return to try another name.\n\r\n\r" +
             (telnet() ? std::string(willEcho) : "") + "password: ");
    }

    void password(const std::string& text) {
        if (telnet()) send(wontEcho);
        if (text != opt.password) {
            fault("wrong password \"" + text + "\"");
            phase = Phase::LoginName;
            send("\n\r**** Invalid password! ****\n\r\n\rlogin: ");
            return;
        }
        phase = Phase::Ready;
        loggedInFlag = true;
        // The first challenge is set off by "set formula", but only while nextGame is 0. Once a
        // game has been accepted that path is shut, so the log-in itself has to bring the next
        // challenge.
        if (nextGame > 0 && !play) scheduleChallenge();  // logged in again after a lost line
        send("\n\r**** Starting FICS session as " + opt.account + " ****\n\r\n\r" +
             std::string(prompt));
    }

    // --- commands ---------------------------------------------------------------

    void command(const std::string& text) {
        if (lower(text) == "refresh") {  // taken at any time, owed lines or not
            respond(text);
            return;
        }
        // While lines are owed, each incoming line is held against the front of the queue by its
        // beginning: "whisper D: 6" satisfies "whisper D: ". The move counts as finished only when
        // the queue is empty, and only then can the turn pass on.
        if (play && !play->owed.empty()) {
            const std::string due = play->owed.front();
            if (startsWith(text, due)) {
                if (due == "whisper score: ") rememberPrediction(text);
                play->owed.pop_front();
                respond(text);
                if (play && play->owed.empty()) programMoveDone();
                return;
            }
            fault("after " + play->lastProgramMove + " came \"" + text + "\" where \"" + due +
                  "\" was due");
            // One wrong line drops everything else that was owed, so it gives a single fault
            // instead of a chain of them. The turn then moves on and the line itself is still
            // carried out below.
            play->owed.clear();
            programMoveDone();
        }
        respond(text);
    }

    // Tries the text as a move first and as a command word only when that fails. The word is
    // compared in lower case, but rest is cut from the original text, so passwords, names and
    // values keep their case.
    void respond(const std::string& text) {
        MoveText move;
        if (readMoveText(text, move)) {
            programMove(text, move);
            return;
        }
        const std::string l = lower(text);
        const std::string word = l.substr(0, l.find(' '));
        const std::string rest = text.size() > word.size() ? text.substr(word.size() + 1) : "";
        // An empty line gets the bare prompt, without the line break answer would add.
        if (word.empty()) {
            send(prompt);
        } else if (word == "set") {
            setVariable(rest);
        } else if (word == "tell") {
            tellCommand(rest);
        } else if (word == "whisper") {
            answer(play ? "whispered to 0." : "You are not playing or observing a game.");
        } else if (word == "accept") {
            accept();
        } else if (word == "decline") {
            answer(challengeOpen ? "You decline the challenge from " + opt.opponent + "."
                                 : "You have no offers to decline.");
            challengeOpen = false;
        } else if (word == "flag") {
            // Counts a flag only while a board line still lacks one; surplus flags are answered
            // but not counted. This comes before flagCommand, which may end the game.
            if (boardsSent - flagsMatched - flagsExcused > 0) ++flagsMatched;
            flagCommand();
        } else if (word == "abort") {
            abortCommand();
        } else if (word == "quit") {
            send("\n\rLogging you out.\n\r");
            hangUp();
        } else if (word == "draw") {
            claimDraw();
        } else if (word == "refresh") {
            if (play) {
                send("\n\r" + boardText() + std::string(prompt));
            } else {
                answer("You are neither playing, observing nor examining a game.");
            }
        } else {
            answer(word + ": Command not found.");
        }
    }

    void setVariable(const std::string& rest) {
        // The name runs to the first blank and the value is the rest after it; without a blank the
        // value stays empty.
        const std::string name = lower(rest.substr(0, rest.find(' ')));
        const std::string value = rest.size() > name.size() ? rest.substr(name.size() + 1) : "";
        const std::string hear = value == "0" ? "You will not hear " : "You will now hear ";
        if (name == "style") {
            // boardText looks only for 10; any other number gives the one-line style 12 form.
            style = std::atoi(value.c_str());
            answer("Style " + value + " set.");
        } else if (name == "shout" || name == "cshout") {
            answer(hear + name + "s.");
        } else if (name == "kibitz") {
            answer(hear + "kibitzes.");
        } else if (name == "tell") {
            answer(hear + "direct tells from unregistered users.");
        } else if (name == "formula") {
            answer(opt.realShapes && value.empty() ? "Formula unset."
                                                   : "Formula set to " + value + ".");
            // Setting the formula is the sign that the program is ready to play, so it brings the
            // first challenge. The conditions keep a later "set formula" from calling up another
            // one during a game or beside an open offer.
            if (!play && !challengeOpen && nextGame == 0) scheduleChallenge();
        } else {
            answer("No such variable name " + name + ".");
        }
    }

    void scheduleChallenge() {
        // Does nothing once the script's games are used up. tick relies on this: when challengeDue
        // is set, nextGame is a valid index.
        if (nextGame >= opt.games.size()) return;
        challengeDue = true;
        challengeAt = SteadyClock::now() + opt.challengeDelay;
    }

    void tick() {
        const auto now = SteadyClock::now();
        // Asking for Ready keeps a challenge from breaking into the log-in dialogue. It stays due
        // until the phase is reached.
        if (challengeDue && now >= challengeAt && phase == Phase::Ready && conn >= 0) {
            challengeDue = false;
            challengeOpen = true;
            const Game& g = opt.games[nextGame];
            for (const std::string& chat : g.chatBeforeChallenge) announce(chat);
            announce("Challenge: " + opt.opponent + " (" + std::to_string(opt.opponentRating) +
                     ")" + (g.programColor == Black ? " [white]" : "") + " " + opt.account + " (" +
                     std::to_string(opt.accountRating) + ") unrated " + kindOfGame() + " " +
                     std::to_string(opt.initialMinutes) + " " +
                     std::to_string(opt.incrementSeconds) +
                     ".\n\rYou can \"accept\" or \"decline\", or propose different parameters.");
            withdrawChallenge();
        }
        // A stalling opponent leaves replyDue set and never reaches the reply below, so the
        // opponent's clock runs on until the program claims the time or aborts.
        if (play && play->replyDue && opponentStalls()) return;
        if (play && play->replyDue) {
            const int owedFlags = boardsSent - flagsMatched - flagsExcused;
            // Holds the reply back until every board line has its "flag", but for no longer than
            // flagWait.
            if (owedFlags > 0 && now - play->replyDueSince < opt.flagWait) return;
            if (owedFlags > 0) {
                fault("no \"flag\" after board line " + std::to_string(boardsSent));
                // Excusing all the missing flags at once keeps the same ones from being reported
                // again at the next reply.
                flagsExcused += owedFlags;
            }
            play->replyDue = false;
            opponentMove();
        }
    }

    std::string kindOfGame() const {
        // Each second of increment counts as two thirds of a minute: 2 minutes with 12 seconds
        // gives 2 + 8 = 10, blitz, while 2 minutes without increment is lightning and 15 is
        // standard.
        const int expected = opt.initialMinutes + opt.incrementSeconds * 2 / 3;
        return expected < 3 ? "lightning" : (expected < 15 ? "blitz" : "standard");
    }

    // --- the games ----------------------------------------------------------------

    const Game& script() const { return opt.games[play->index]; }
    // Valid only while a game is on, like script; the entry itself outlives the game, which is how
    // the tests can read it afterwards.
    GameReport& report() { return reports[play->index]; }
    Color programColor() const { return script().programColor; }
    std::string name(Color c) const { return c == programColor() ? opt.account : opt.opponent; }
    // Opens a brace that the caller must close, as accept and endGame do with their text.
    std::string header() const {
        return "{Game " + std::to_string(script().number) + " (" + name(White) + " vs. " +
               name(Black) + ") ";
    }

    void accept() {
        if (!challengeOpen) {
            answer("You have no offers to accept.");
            return;
        }
        challengeOpen = false;
        play = std::make_unique<Play>();
        moveMayCrossTheEnd = false;
        // The game is used up on being accepted, not on being finished, so nextGame already names
        // the following one during play.
        play->index = nextGame++;
        withdrawalDone = false;
        const Game& g = script();
        std::string error;
        const std::string_view fen = g.startFen.empty() ? standardArray : g.startFen;
        if (!readFen(fen, play->pos, *play->tables, &error)) fault("start position: " + error);
        play->clock[White] = play->clock[Black] = opt.initialMinutes * 60;
        if (g.opponentSeconds > 0) play->clock[otherColor(g.programColor)] = g.opponentSeconds;
        // The starting position counts as its first appearance; without this a repetition back to
        // it would be noticed one time too late.
        play->seen[positionKey()] = 1;
        report().started = true;
        send("You accept the challenge of " + opt.opponent + ".\n\r\n\r" + header() +
             "Creating unrated " + kindOfGame() + " match.}\n\r\n\r" + boardText());
        send(prompt);
        sendChat(0);
        askToAbort();
        startTurn();
    }

    // After a board line: the program thinks, or the opponent answers once the
    // program has said "flag" for every board line it got.
    void startTurn() {
        if (!play) return;
        if (play->pos.sideToMove == programColor()) {
            // The program's thinking time is measured from here, after the board line has been
            // sent.
            play->turnStarted = SteadyClock::now();
        } else {
            play->replyDue = true;
            play->replyDueSince = SteadyClock::now();
        }
    }

    // Zero stands for the moment right after the first board, before any move by the program.
    void sendChat(int afterProgramMove) {
        for (const Chat& chat : script().chat) {
            if (chat.afterProgramMove == afterProgramMove) announce(chat.line);
        }
    }

    std::vector<Move> legalMoves(Color side) {
        // 256 entries are enough, as no legal chess position has more than 218 moves. Only the
        // first n are filled and returned.
        std::array<Move, 256> moves{};
        const int n = listLegalMoves(play->pos, play->tables->lists, side, moves);
        return {moves.begin(), moves.begin() + n};
    }

    // The 64 squares and the side to move make up the key, nothing else; castling rights and en
    // passant do not enter into it.
    std::string positionKey() const {
        std::string key;
        for (int r = 1; r <= 8; ++r) {
            for (int f = 1; f <= 8; ++f) key += pieceLetter(play->pos.board[f][r]);
        }
        return key + (play->pos.sideToMove == White ? 'W' : 'B');
    }

    void programMove(const std::string& text, const MoveText& move) {
        // Lets one late move pass without a fault after a game has ended. The flag is used up
        // here, so a second such move is reported.
        if (!play && moveMayCrossTheEnd) {
            moveMayCrossTheEnd = false;
            answer("You are not playing a game.");
            return;
        }
        if (!play) {
            fault("move " + text + " outside a game");
            answer("You are not playing a game.");
            return;
        }
        const Color side = programColor();
        if (play->pos.sideToMove != side || play->replyDue) {
            fault("move " + text + " when it is not the program's turn");
            answer("It is not your move.");
            return;
        }
        if (move.hyphen && lower(previousLine) != "set style 10") {
            fault(text + " without \"set style 10\" before it");
        }
        const std::vector<Move> legal = legalMoves(side);
        if (std::find(legal.begin(), legal.end(), move.move) == legal.end()) {
            fault("illegal move " + text);
            answer("Illegal move (" + text + ").");
            return;
        }
        // Has to be asked before makeMove, while the piece still stands on its starting square.
        const bool promotes =
            isPromotion(play->pos.board[move.move.fromFile][move.move.fromRow], move.move.toRow);
        // A wrong or missing promotion letter is only a fault; the move is played all the same,
        // with a queen when no piece was named.
        if (move.hyphen && promotes != (move.promotion != 0)) {
            fault(text + (promotes ? " promotes without naming the piece" : " is no promotion"));
        }
        const auto thought = SteadyClock::now() - play->turnStarted;
        // Adding 500 before dividing rounds to the nearest second: 1499 ms costs 1 second and 1500
        // ms costs 2.
        makeMove(side, move.move, move.promotion,
                 static_cast<int>(
                     std::chrono::duration_cast<std::chrono::milliseconds>(thought).count() + 500) /
                     1000);
        // Read after makeMove, which has just counted the new position.
        play->programMoveRepeated = play->seen[positionKey()] >= 3;
        GameReport& r = report();
        ++r.programMoves;
        r.programMoveTexts.push_back(text);
        if (!move.hyphen) ++r.bookMoves;
        play->lastProgramMove = text;
        // The old prediction belongs to an earlier position. The new one arrives with the score
        // whisper, after a quick reply has already been chosen, so a quick "pv" reply falls back
        // to another move.
        play->predicted.clear();
        // After "set style 10" this echo is a style 10 board, which is not counted and so asks for
        // no flag.
        send(boardText() + std::string(prompt));
        if (move.hyphen) {
            // The order is the order in which the lines must arrive, since command compares only
            // with the front.
            play->owed = {"set style 12", "whisper D: ", "whisper score: "};
        } else {
            play->owed = {"whisper Opening Book"};
        }
        if (move.hyphen && script().quickReplies) replyAtOnce();
    }

    // The opponent's reply shown before the program's "set style 12" is read: in
    // the style of the echo, and no turn of the opponent's to wait for.
    void replyAtOnce() {
        const Color side = otherColor(programColor());
        // An opponent who is about to resign does not move first; one with no
        // move gets the end notice after the owed lines.
        if (script().resignAfter == report().programMoves || legalMoves(side).empty()) return;
        makeMove(side, chooseReply(side), 0, 0);
        ++report().opponentMoves;
        send("\n\r" + boardText() + std::string(prompt));
    }

    // Takes the second word after "pv:": from "pv: e4 e5 Nf3" it keeps e5, the first word being
    // the program's own move. The blank added at the end pushes out the last word; with fewer than
    // two words the prediction stays empty.
    void rememberPrediction(const std::string& whisper) {
        const std::size_t pv = whisper.find("pv:");
        if (pv == std::string::npos) return;
        std::vector<std::string> words;
        std::string word;
        for (char c : whisper.substr(pv + 3) + " ") {
            if (c != ' ') {
                word += c;
            } else if (!word.empty()) {
                words.push_back(word);
                word.clear();
            }
        }
        if (words.size() >= 2) play->predicted = words[1];
    }

    // The program's move and the lines after it are all in.
    void programMoveDone() {
        // Order matters here: a dropped line sends nothing more, chat comes before any end notice,
        // and mate or stalemate goes before a scripted resignation. Each of these may clear play,
        // which is why it is tested again before the next turn starts.
        const int n = report().programMoves;
        if (script().dropAfter == n) {
            hangUp();
            return;
        }
        sendChat(n);
        if (afterProgramMoveExtras(n)) return;
        if (!endedByTheRules() && script().resignAfter == n) {
            endGame(opt.opponent + " resigns", programColor() == White ? "1-0" : "0-1");
        }
        if (play) startTurn();
    }

    // Ends the game when the side to move has no legal move.
    bool endedByTheRules() {
        const Color side = play->pos.sideToMove;
        if (!legalMoves(side).empty()) return false;
        buildPieceList(play->pos);
        // With no legal move left, check alone separates mate from stalemate. The side to move is
        // the one that is mated, so the point goes to the other.
        if (inCheck(play->pos, play->tables->attacks, side)) {
            endGame(name(side) + " checkmated", side == White ? "0-1" : "1-0");
        } else {
            endGame("Game drawn by stalemate", "1/2-1/2");
        }
        return true;
    }

    // A claim holds if the program's last move or the present position stands at three or more.
    // Otherwise the text is taken as a mere offer, to which the opponent does not reply.
    void claimDraw() {
        if (!play) {
            answer("You are not playing a game.");
        } else if (play->programMoveRepeated || play->seen[positionKey()] >= 3) {
            endGame("Game drawn by repetition", "1/2-1/2");
        } else {
            answer("Offering a draw.");
        }
    }

    void endGame(const std::string& reason, const std::string& result) {
        // Built before play is cleared, because the header needs the game's number and players.
        // Callers must not touch play after this returns.
        const std::string notice = header() + reason + "} " + result;
        announce(notice + "\n\rNo ratings adjustment done.");
        report().ended = true;
        report().endNotice = notice;
        play.reset();
        moveMayCrossTheEnd = true;
        scheduleChallenge();
    }

    // Picks the scripted reply by the number of moves the opponent has made. "pv" asks for the
    // move the program predicted; a reply that is missing, illegal or not found gives the first
    // legal move.
    Move chooseReply(Color side) {
        const std::vector<Move> legal = legalMoves(side);
        const int index = report().opponentMoves;
        const auto& replies = script().replies;
        const std::string wanted = index < static_cast<int>(replies.size())
                                       ? replies[static_cast<std::size_t>(index)]
                                       : "";
        if (wanted == "pv" && !play->predicted.empty()) {
            // Check and mate marks are stripped from both sides of the comparison, since the
            // notation here is made without them: "Nf3+" and "Nf3" must match.
            auto plain = [](std::string s) {
                while (!s.empty() && (s.back() == '+' || s.back() == '#')) s.pop_back();
                return s;
            };
            for (const Move& m : legal) {
                if (plain(moveNotation(play->pos.board, legal, Empty, false, m)) ==
                    plain(play->predicted)) {
                    ++report().predictedRepliesPlayed;
                    return m;
                }
            }
        }
        Move m;
        if (parseCoordText(wanted, m) && std::find(legal.begin(), legal.end(), m) != legal.end()) {
            return m;
        }
        return legal.front();  // there is one: the game would have ended otherwise
    }

    void opponentMove() {
        const Color side = otherColor(programColor());
        // The clock is charged the fixed time from the options, not the time that really went by.
        // The zero names no promotion piece, so a pawn becomes a queen.
        makeMove(side, chooseReply(side), 0, opt.opponentSecondsPerMove);
        ++report().opponentMoves;
        send("\n\r" + boardText() + std::string(prompt));
        if (!endedByTheRules()) startTurn();
    }

    // Plays the move and brings every field of the next board line up to date. What depends on the
    // old position is worked out first, because applyGameMove overwrites the board; the caller
    // must already have made sure that the move is legal.
    void makeMove(Color side, const Move& m, char promotion, int seconds) {
        Position& pos = play->pos;
        const std::vector<Move> legal = legalMoves(side);
        const Board before = pos.board;
        const PieceCode piece = before[m.fromFile][m.fromRow];
        const bool pawn = pieceKind(piece) == Pawn;
        // A pawn that changes file onto an empty square captures en passant, so an empty target
        // alone does not rule out a capture.
        const bool capture = before[m.toFile][m.toRow] != Empty || (pawn && m.toFile != m.fromFile);
        const bool castles = pieceKind(piece) == King && std::abs(m.toFile - m.fromFile) > 1;
        const bool promotes = isPromotion(piece, m.toRow);
        const PieceKind named = kindOfPromotion(promotion);
        const PieceKind promotedTo = named == NoKind ? Queen : named;

        applyGameMove(pos, m, side);
        // Puts the chosen piece on the square before the piece list is built, so the list and the
        // check test below see the right one.
        if (promotes) pos.board[m.toFile][m.toRow] = makePiece(promotedTo, side);
        // The right to capture en passant lasts one move, so the other side's double steps expire
        // as soon as this side has moved.
        pos.doublePushed[otherColor(side)].fill(false);
        pos.sideToMove = otherColor(side);
        buildPieceList(pos);
        const bool check = inCheck(pos, play->tables->attacks, otherColor(side));
        const bool mate = check && legalMoves(otherColor(side)).empty();

        // Needs the board and the legal moves from before the move, as the text describes the
        // piece leaving its old square.
        std::string notation =
            moveNotation(before, legal, promotes ? makePiece(promotedTo, side) : Empty, check, m);
        if (castles) {
            for (char& c : notation) c = c == 'o' ? 'O' : c;
        }
        // A mating move is written first with the check mark, which is then changed: "Qh5+"
        // becomes "Qh5#".
        if (mate && notation.back() == '+') notation.back() = '#';
        play->shortNotation = notation;
        report().moveList.push_back(notation);
        if (castles) {
            play->moveString = m.toFile == 7 ? "o-o" : "o-o-o";
        } else {
            // Gives "P/e2-e4" for a pawn of either colour, the letter being taken from the white
            // piece; a promotion adds "=Q" or the like.
            play->moveString = std::string(1, pieceLetter(makePiece(pieceKind(piece), White))) +
                               "/" + squareName(m.fromFile, m.fromRow) + "-" +
                               squareName(m.toFile, m.toRow);
            if (promotes)
                play->moveString += std::string("=") + pieceLetter(makePiece(promotedTo, White));
        }
        play->doublePushFile = pawn && std::abs(m.toRow - m.fromRow) == 2 ? m.toFile - 1 : -1;
        play->irreversible = pawn || capture ? 0 : play->irreversible + 1;
        // The increment is credited along with the time used: 300 seconds, 2 of increment and 5
        // used leave 297.
        play->clock[side] += opt.incrementSeconds - seconds;
        play->took = minutesSeconds(seconds);
        if (side == Black) ++play->fullMove;
        // Comes last because the key includes the side to move, which has changed by now;
        // programMove and claimDraw read this count.
        ++play->seen[positionKey()];
    }

    // --- what a real server does besides ------------------------------------------

    void tellCommand(const std::string& rest) {
        const std::string to = rest.substr(0, rest.find(' '));
        // With realShapes the opponent is the only other person logged in, so a tell to anyone
        // else fails; without it each tell is confirmed.
        if (opt.realShapes && lower(to) != lower(opt.opponent)) {
            answer("No user named \"" + to + "\" is logged in.");
        } else {
            answer("(told " + to + ")");
        }
    }

    // The opponent's seconds left, their clock running in real time while they
    // are on move.
    double opponentTimeLeft() const {
        // With 5 seconds on the clock and a reply due for 6, the result is -1. The stored clock is
        // left alone.
        const Color them = otherColor(programColor());
        double left = play->clock[them];
        if (play->replyDue) {
            left -= std::chrono::duration<double>(SteadyClock::now() - play->replyDueSince).count();
        }
        return left;
    }

    int halfMovesPlayed() { return report().programMoves + report().opponentMoves; }

    void flagCommand() {
        if (!play) {
            answer("You are not playing a game.");
        } else if (halfMovesPlayed() < 2) {
            // The order of the tests gives the first moves priority: before two half-moves a flag
            // cannot win, even if the opponent's time is up.
            answer("You cannot flag before both players have moved.\n\rUse abort instead.");
        } else if (play->replyDue && opponentTimeLeft() <= 0) {
            endGame(opt.opponent + " forfeits on time", programColor() == White ? "1-0" : "0-1");
        } else {
            answer("Your opponent is not out of time!");
        }
    }

    void abortCommand() {
        if (!play) {
            answer("You are not playing a game.");
        } else if (play->abortRequested) {
            // An abort asked for by the opponent is accepted at once. Failing that, it succeeds
            // alone only when the opponent is on move and out of time; otherwise it remains a
            // request and the game goes on.
            endGame("Game aborted by mutual agreement", "*");
        } else if (play->replyDue && opponentTimeLeft() <= 0) {
            endGame("Game courtesyaborted by " + opt.account, "*");
        } else {
            answer("Abort request sent.");
        }
    }

    void askToAbort() {
        if (!play || !script().abortRequest) return;
        play->abortRequested = true;
        announce(opt.opponent + " would like to abort the game; type \"abort\" to accept.");
    }

    bool opponentStalls() {
        const int stall = script().stallAfter;
        // A negative stallAfter turns stalling off, and 0 means the opponent does not answer even
        // once.
        return stall >= 0 && report().opponentMoves >= stall;
    }

    // A challenge the opponent takes back at once; it comes again later.
    void withdrawChallenge() {
        // withdrawalDone allows one withdrawal per game. nextGame is not advanced, so the same
        // game is offered again and that second challenge stands.
        if (!opt.games[nextGame].challengeWithdrawn || withdrawalDone) return;
        withdrawalDone = true;
        challengeOpen = false;
        announce(opt.opponent + " withdraws the challenge.");
        scheduleChallenge();
    }

    // What follows the program's n-th move besides chat; true when the game ended.
    bool afterProgramMoveExtras(int n) {
        const Game& g = script();
        if (g.drawOfferAfter == n) announce(opt.opponent + " offers you a draw.");
        // Each board is made by its own boardText call, so in style 12 a flood of 3 adds 3 flags
        // to those the program owes. They leave in one piece, with a single prompt at the end.
        if (g.boardFloodAfter == n) {
            std::string flood;
            for (int i = 0; i < g.boardFloodCount; ++i) flood += "\n\r" + boardText();
            send(flood + std::string(prompt));
        }
        if (g.adjournAfter == n) {
            endGame(opt.opponent + " lost connection; game adjourned", "*");
            return true;
        }
        return false;
    }

    // --- board lines ----------------------------------------------------------------

    // The position in the style the program asked for, with its line end.
    std::string boardText() {
        // Each call in style 12 raises boardsSent, so the text must be sent exactly once or the
        // flag count goes wrong.
        const Position& pos = play->pos;
        const auto castling = [&](Color c, int rookFile) {
            const int row = c == White ? 8 : 1;
            const bool rookMoved = rookFile == 8 ? pos.kingRookMoved[c] : pos.queenRookMoved[c];
            // The moved flags are not enough: king and rook must also stand on their home squares,
            // which covers a rook captured there without having moved.
            return !pos.kingMoved[c] && !rookMoved && pos.board[5][row] == makePiece(King, c) &&
                           pos.board[rookFile][row] == makePiece(Rook, c)
                       ? " 1"
                       : " 0";
        };
        const std::string state = std::string(pos.sideToMove == White ? "W " : "B ") +
                                  std::to_string(play->doublePushFile) + castling(White, 8) +
                                  castling(White, 1) + castling(Black, 8) + castling(Black, 1) +
                                  " " + std::to_string(play->irreversible);
        // 1 when the program is on move, -1 when the opponent is.
        const int relation = pos.sideToMove == programColor() ? 1 : -1;
        const std::string game =
            std::to_string(script().number) + " " + name(White) + " " + name(Black) + " " +
            std::to_string(relation) + " " + std::to_string(opt.initialMinutes) + " " +
            std::to_string(opt.incrementSeconds) + " " +
            std::to_string(material(pos.board, White)) + " " +
            std::to_string(material(pos.board, Black)) + " " + std::to_string(play->clock[White]) +
            " " + std::to_string(play->clock[Black]) + " " + std::to_string(play->fullMove) + " " +
            play->moveString + " (" + play->took + ") " + play->shortNotation + " 0";
        std::string text;
        if (style == 10) {
            text = "<10>\n\r";
            for (int r = 1; r <= 8; ++r) {
                text += '|';
                for (int f = 1; f <= 8; ++f) text += pieceLetter(pos.board[f][r]);
                text += "|\n\r";
            }
            // Returns before the count below: a style 10 board calls for no "flag".
            return text + state + "\n\r" + game + "\n\r>10<\n\r";
        }
        text = "<12> ";
        // Row 1 comes first, so the line starts with Black's home rank, and a dash marks an empty
        // square.
        for (int r = 1; r <= 8; ++r) {
            for (int f = 1; f <= 8; ++f) {
                text += pos.board[f][r] == Empty ? '-' : pieceLetter(pos.board[f][r]);
            }
            text += ' ';
        }
        ++boardsSent;
        // With realShapes the line ends after the game fields; otherwise two more follow, the
        // first of them turning to 1 from the second full move on.
        if (opt.realShapes) return text + state + " " + game + "\n\r";
        return text + state + " " + game + (play->fullMove > 1 ? " 1" : " 0") + " 0\n\r";
    }
};

FicsPeer::FicsPeer(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

FicsPeer::~FicsPeer() {
    stop();
}

void FicsPeer::stop() {
    // A second call finds the thread already joined and returns, so a test may stop the server
    // itself before the destructor does.
    if (!impl_->thread.joinable()) return;
    const char byte = 'x';
    // Without the wake-up byte the join below would wait for ever, so a failed write ends the
    // program at once.
    if (::write(impl_->wake[1], &byte, 1) != 1) std::abort();
    // The mutex is taken only after the join: the thread needs it to finish its pass, and holding
    // it here would block both. The descriptors are closed once nobody polls them any more.
    impl_->thread.join();
    std::lock_guard lock(impl_->mutex);
    impl_->closeAll();
}

int FicsPeer::port() const {
    // Needs no lock, as the port is fixed before the thread starts and does not change afterwards.
    return impl_->listenPort;
}

std::vector<std::string> FicsPeer::receivedLines() const {
    // Returns a copy made under the lock, so the caller can go through it while the server keeps
    // adding lines; the other list getters do the same.
    std::lock_guard lock(impl_->mutex);
    return impl_->received;
}

std::string FicsPeer::sentText() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->sent;
}

std::vector<std::string> FicsPeer::faults() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->faultList;
}

std::vector<FicsPeer::GameReport> FicsPeer::games() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->reports;
}

int FicsPeer::movesPlayed() const {
    std::lock_guard lock(impl_->mutex);
    int sum = 0;
    // Counts the program's moves only, over all games, dropped and adjourned ones included.
    for (const GameReport& r : impl_->reports) sum += r.programMoves;
    return sum;
}

bool FicsPeer::gameEnded(std::size_t index) const {
    std::lock_guard lock(impl_->mutex);
    // An index past the script's games gives false instead of an access out of range.
    return index < impl_->reports.size() && impl_->reports[index].ended;
}

int FicsPeer::dialAttempts() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->dials;
}

int FicsPeer::connections() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->connectionCount;
}

bool FicsPeer::loggedIn() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->loggedInFlag;
}

int FicsPeer::boardLinesSent() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->boardsSent;
}

int FicsPeer::flagsAfterBoards() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->flagsMatched;
}

bool FicsPeer::waitUntil(const std::function<bool()>& condition,
                         std::chrono::milliseconds limit) const {
    const auto end = SteadyClock::now() + limit;
    for (;;) {
        // Called without the mutex, because conditions usually ask the getters above, and those
        // lock it themselves.
        if (condition()) return true;
        // One last look after the limit catches a change that came in just as time ran out.
        if (SteadyClock::now() >= end) return condition();
        std::unique_lock lock(impl_->mutex);
        // A notification may fall between the test and the wait, or stop coming once the server
        // has stopped; the 20 ms limit keeps the loop going in either case.
        impl_->changed.wait_for(lock, 20ms);
    }
}

}  // namespace vantrell::testing
