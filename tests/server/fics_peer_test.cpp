// The scripted chess server the end-to-end tests play against, driven by a plain
// socket client standing in for the program: the modem and log-in dialogues,
// whole games with every line the server sends checked, the faults it notes,
// chat, a dropped line and games that end by the rules.
#include "support/fics_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "board/notation.h"
#include "game/apply_move.h"
#include "search/legality.h"
#include "support/chess_fixture.h"

namespace vantrell::testing {
namespace {

using namespace std::chrono_literals;
using Peer = FicsPeer;

// These bytes are Telnet's IAC WILL ECHO. They come right before the password prompt, so that the
// client stops showing what is typed, and wontEcho takes the offer back once the password line is
// in.
const std::string willEcho = "\xFF\xFB\x01";
const std::string wontEcho = "\xFF\xFC\x01";

// The space added to the line flushes the last word, and a run of spaces gives no empty word, so
// "a  b" makes two words. The fixed word numbers used on board lines rest on this.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::string word;
    for (char c : line + " ") {
        if (c != ' ') {
            word += c;
        } else if (!word.empty()) {
            out.push_back(word);
            word.clear();
        }
    }
    return out;
}

// The program's end of the line: a TCP client on 127.0.0.1.
class StandIn {
  public:
    // The line end is the caller's choice: "\r" for a call through the modem, "\r\n" for telnet.
    // The peer must be listening already; a failed connect marks the test as failed but does not
    // stop it.
    StandIn(int port, std::string lineEnd) : end_(std::move(lineEnd)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    // The object is the one owner of the descriptor, which is why copying is ruled out: a copy
    // would close it a second time.
    ~StandIn() { ::close(fd_); }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    void send(std::string_view text) {
        while (!text.empty()) {
            // A send may take only part of the text, so the loop goes on with the rest.
            // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
            // SIGPIPE would end the whole test process.
            const ssize_t n = ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL);
            if (n <= 0) return;
            text.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    // One character a millisecond, as the program sends.
    void sendSlowly(std::string_view text) {
        for (char c : text) {
            send(std::string_view(&c, 1));
            std::this_thread::sleep_for(1ms);
        }
    }
    void sendLine(std::string_view text) { send(std::string(text) + end_); }
    // All the lines go out in one send, so the server can find several of them in a single read
    // and has to split them itself.
    void sendLines(const std::vector<std::string>& lines) {
        std::string all;
        for (const std::string& l : lines) all += l + end_;
        send(all);
    }

    // What arrives up to and including the first of the markers; empty (and the
    // test fails) when none comes in time or the server hangs up.
    std::string readThroughAny(const std::vector<std::string>& markers,
                               std::chrono::milliseconds limit = 5000ms) {
        // The deadline is set once for the whole wait, so text that trickles in does not extend
        // it.
        const auto until = std::chrono::steady_clock::now() + limit;
        for (;;) {
            std::size_t best = std::string::npos, length = 0;
            for (const std::string& m : markers) {
                const std::size_t at = pending_.find(m);
                // An absent marker gives npos, the largest value, and so can't win. The earliest
                // position wins, whatever the order of the list: with "x{Game 7 <12> " pending and
                // the markers "<12> " and "{Game", the second is taken, at 1. On a tie the marker
                // listed first stays.
                if (at < best) best = at, length = m.size();
            }
            if (best != std::string::npos) {
                std::string out = pending_.substr(0, best + length);
                // Text after the marker stays for the next call. The search starts over from the
                // front of pending_ after every read, so a marker split between two reads is still
                // found.
                pending_.erase(0, best + length);
                return out;
            }
            if (!fill(until)) {
                ADD_FAILURE() << "nothing of the awaited text came; had: " << pending_;
                return "";
            }
        }
    }
    std::string readThrough(const std::string& marker, std::chrono::milliseconds limit = 5000ms) {
        return readThroughAny({marker}, limit);
    }
    // Nothing arrives for the given time.
    bool quietFor(std::chrono::milliseconds time) {
        // Text left over from an earlier read makes this false at once, so a caller must first
        // read through what it expects. Anything that arrives during the wait is kept in pending_.
        return pending_.empty() && !fill(std::chrono::steady_clock::now() + time);
    }
    // The server closes the connection within the time.
    bool hungUp(std::chrono::milliseconds limit = 5000ms) {
        const auto until = std::chrono::steady_clock::now() + limit;
        // What still arrives is gathered and kept. The loop ends at the deadline as well as at a
        // close, so closed_ has to tell the two apart.
        while (fill(until)) {
        }
        return closed_;
    }

  private:
    // Waits for one read at most and adds it to pending_. False means that time ran out, that poll
    // failed or that the connection is closed; only the last sets closed_.
    bool fill(std::chrono::steady_clock::time_point until) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        pollfd p{fd_, POLLIN, 0};
        // The test of the time left must come before poll, which takes a negative timeout as "wait
        // for ever". The cast drops fractions, so less than a millisecond left counts as none.
        if (closed_ || left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            return false;
        }
        std::array<char, 512> buffer;
        const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
        // Zero is the other side's orderly close and a negative value an error, such as a reset;
        // both count as hung up.
        if (n <= 0) {
            closed_ = true;
            return false;
        }
        pending_.append(buffer.data(), static_cast<std::size_t>(n));
        return true;
    }

    int fd_ = -1;
    std::string end_;
    // Received but not yet handed out by readThroughAny.
    std::string pending_;
    bool closed_ = false;
};

Peer::Options telnetOptions(std::vector<Peer::Game> games) {
    Peer::Options o;
    o.mode = Peer::Mode::Telnet;
    o.games = std::move(games);
    o.challengeDelay = 0ms;
    return o;
}

// Each prompt is read before it is answered, and the first "fics% " is used up here, so that
// callers can count the prompts of their own commands from zero.
void logIn(StandIn& program) {
    program.readThrough("login: ");
    program.sendLine("Vantrell");
    program.readThrough("password: ");
    program.sendLine("secret");
    program.readThrough("fics% ");
}

// Log-in, the program's settings, and the challenge of the next game accepted.
std::string logInAndAccept(StandIn& program) {
    logIn(program);
    program.sendLines({"tell wexa Hi from Vantrell v3.3!", "set shout 0", "set cshout 0",
                       "set sshout 0", "set tell 1", "set kibitz 0", "set style 12",
                       "set formula "});
    // One prompt is used up for each of the eight lines above. Were one left over, the challenge
    // text returned below would begin with it.
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(program.readThrough("fics% ").ends_with("fics% "));
    const std::string challenge = program.readThrough("parameters.\n\rfics% ");
    program.sendLine("accept");
    return challenge + program.readThrough("match.}\n\r");
}

// The FEN of a style-12 line (its words).
std::string fenOf(const std::vector<std::string>& f) {
    // Word 0 is "<12>", words 1 to 8 are the ranks from the eighth down to the first, word 9 is
    // the side to move, word 10 the file of a double pawn push and words 11 to 14 the castling
    // rights. Empty squares become counts: "--p-----" gives "2p5".
    std::string fen;
    for (int r = 1; r <= 8; ++r) {
        int empty = 0;
        for (char c : f[static_cast<std::size_t>(r)]) {
            if (c == '-') {
                ++empty;
                continue;
            }
            if (empty > 0) fen += std::to_string(empty);
            empty = 0;
            fen += c;
        }
        // Writes the run of empty squares that reaches the edge of the board; a rank of eight
        // dashes gets its "8" only here.
        if (empty > 0) fen += std::to_string(empty);
        fen += r < 8 ? "/" : "";
    }
    fen += f[9] == "W" ? " w " : " b ";
    std::string castling;
    for (int i = 0; i < 4; ++i) {
        // The four flags stand in the order of the letters: White short, White long, Black short,
        // Black long.
        if (f[static_cast<std::size_t>(11 + i)] == "1") castling += "KQkq"[i];
    }
    fen += castling.empty() ? "-" : castling;
    // The file counts from 0, and -1 means no double push. The side to move did not make the push,
    // so White to move puts the square on rank 6 and Black to move on rank 3: 4 with Black to move
    // gives "e3".
    const int doublePush = std::stoi(f[10]);
    fen += doublePush < 0
               ? " -"
               : std::string(" ") + static_cast<char>('a' + doublePush) + (f[9] == "W" ? "6" : "3");
    return fen;
}

std::vector<Move> legalMoves(Chess& c, Color side) {
    // No chess position reachable by play has more than 218 legal moves, so 256 places are enough.
    // Only the first n are filled, and only those are returned.
    std::array<Move, 256> moves{};
    const int n = listLegalMoves(c.pos, c.t.lists, side, moves);
    return {moves.begin(), moves.begin() + n};
}

// The ranks of a board as a style-12 line writes them.
std::vector<std::string> ranksOf(const Board& board) {
    std::vector<std::string> out;
    for (int r = 1; r <= 8; ++r) {
        std::string rank;
        // The board is indexed by file first, then by row, and row 1 is the eighth rank; a1 is
        // therefore board[1][8]. That is the order in which a style-12 line lists the ranks.
        for (int f = 1; f <= 8; ++f) rank += board[f][r] == Empty ? '-' : pieceLetter(board[f][r]);
        out.push_back(rank);
    }
    return out;
}

// The coordinate move of a previous-move field.
Move moveOfField(const std::string& field, Color mover) {
    // Castling is written without squares, so the king's move is built here: from file 5 to 7 or
    // 3, on row 8 for White and row 1 for Black. Other fields look like "P/e2-e4", where the
    // squares start at 2 and 5 and give "e2e4"; anything after them is ignored.
    const int row = mover == White ? 8 : 1;
    if (field == "o-o") return makeMove(5, row, 7, row);
    if (field == "o-o-o") return makeMove(5, row, 3, row);
    return mv(field.substr(2, 2) + field.substr(5, 2));
}

struct Plan {
    Color colour = White;
    std::vector<std::string> moves;  // the program's moves; past the end: the first legal one
    bool bookFirst = false;          // the first move as a book move
    bool holdFirstFlag = false;      // checks that the opponent waits for the first "flag"
};

struct Played {
    // Includes the line that echoes a book move. The program's other moves are echoed in style 10
    // and go to echoes instead.
    std::vector<std::vector<std::string>> boards;  // the words of every style-12 line
    std::vector<std::string> echoes;               // the style-10 boards of the program's moves
    // A book move adds no entry, so after a book opening this list runs one behind the program's
    // moves. An entry is empty when the move leaves the opponent no reply.
    std::vector<std::string> predicted;            // the replies the program predicted
    std::vector<std::string> replies;              // the opponent's moves in short notation
    std::string endNotice;
};

// Plays the program's side until the end notice: "flag" after every board line;
// each move as the program sends it, with its whispers; every board line
// checked against the moves made.
Played playGame(StandIn& program, const Plan& plan) {
    Played out;
    // The position of the last board line, with the program's own move already made on it. The
    // next line is checked against it, and then it is rebuilt from that line.
    std::unique_ptr<Chess> current;
    std::size_t made = 0;
    int lastOpponentClock = -1;
    for (;;) {
        const std::string head = program.readThroughAny({"<12> ", "{Game"});
        // Nothing came in time, which has already failed the test; what was gathered so far is
        // returned, perhaps with no boards at all.
        if (head.empty()) return out;
        if (head.ends_with("{Game")) {
            out.endNotice = "{Game" + program.readThrough("\n\r");
            out.endNotice.resize(out.endNotice.size() - 2);
            return out;
        }
        std::string line = "<12> " + program.readThrough("\n\r");
        line.resize(line.size() - 2);
        const std::vector<std::string> f = words(line);
        out.boards.push_back(f);
        EXPECT_EQ(f.size(), 33u) << line;
        // The words are picked by number below, so a line of another length must not get past
        // here.
        if (f.size() != 33) return out;
        const Color toMove = f[9] == "W" ? White : Black;
        EXPECT_EQ(f[19], toMove == plan.colour ? "1" : "-1") << line;
        // Word 24 is White's clock and word 25 Black's, so a program playing White finds its
        // opponent's in 25.
        const int opponentClock = std::stoi(f[plan.colour == White ? 25 : 24]);
        // The first line of a game has no move before it. It must come first, because the branch
        // below needs the position that it sets up.
        if (f[27] == "none") {
            EXPECT_EQ(f[28], "(0:00)");
            EXPECT_EQ(f[29], "none");
        } else {
            // The move of the line played on the position before gives its board.
            const Color mover = otherColor(toMove);
            // The program's own move was made on the position when it was sent, so only the
            // opponent's is made here. Each of the opponent's moves costs exactly two seconds: 300
            // becomes 298.
            if (mover != plan.colour) {
                applyGameMove(current->pos, moveOfField(f[27], mover), mover);
                out.replies.push_back(f[29]);
                EXPECT_EQ(opponentClock, lastOpponentClock - 2) << line;
            }
            const std::vector<std::string> ranks(f.begin() + 1, f.begin() + 9);
            EXPECT_EQ(ranks, ranksOf(current->pos.board)) << line;
        }
        lastOpponentClock = opponentClock;
        // Taking the position from the line, and not carrying it on, brings the castling and en
        // passant rights from the server, which the comparison of the ranks does not cover.
        current = chessFor(fenOf(f));
        if (plan.holdFirstFlag && out.boards.size() == 1) {
            // The prompt after the board has to be read first, or it would count as something
            // arriving during the quiet time.
            program.readThrough("fics% ");
            EXPECT_TRUE(program.quietFor(150ms)) << "the opponent did not wait for the flag";
        }
        program.sendLine("flag");
        if (toMove != plan.colour) continue;
        const std::vector<Move> legal = legalMoves(*current, toMove);
        // The program is mated or stalemated. The flag has been sent all the same, since one is
        // due for every board line.
        if (legal.empty()) continue;  // the end notice follows
        Move m = legal.front();
        if (made < plan.moves.size()) m = mv(plan.moves[made]);
        // The notation needs the board and the legal moves from before the move, and so does the
        // test for promotion; both must be worked out before applyGameMove changes the position.
        const std::string notation = moveNotation(current->pos.board, legal, Empty, false, m);
        const std::string squares = coordText(m).str();
        const bool promotes = isPromotion(current->pos.board[m.fromFile][m.fromRow], m.toRow);
        applyGameMove(current->pos, m, toMove);
        if (made++ == 0 && plan.bookFirst) {
            // A book move is sent as plain "e2e4" while style 12 is still set, so its echo is read
            // as a board line at the top of the loop.
            program.sendLines({squares, "whisper Opening Book"});
            continue;  // the server echoes a style-12 line
        }
        // The reply the program predicts: the opponent's last legal move.
        const std::vector<Move> replies = legalMoves(*current, otherColor(toMove));
        std::string predicted;
        if (!replies.empty()) {
            predicted = moveNotation(current->pos.board, replies, Empty, false, replies.back());
        }
        out.predicted.push_back(predicted);
        // Style 10 covers only the echo of this move; style 12 is back before the opponent
        // replies. "c5b6" is sent as "c5-b6", and a promotion gets "=Q" added. The last whisper
        // carries the predicted reply, from which a "pv" entry in the peer's script is played.
        program.sendLines({"set style 10",
                           squares.substr(0, 2) + "-" + squares.substr(2) + (promotes ? "=Q" : ""),
                           "set style 12", "whisper D: 4  T: 0  N: 1234  nps: 3702",
                           "whisper score: +0.10  pv: " + notation + " " + predicted});
        program.readThrough("<10>\n\r");
        out.echoes.push_back(program.readThrough(">10<\n\r"));
        std::string expected;
        for (const std::string& rank : ranksOf(current->pos.board)) {
            std::string row = rank;
            // The echo shows an empty square as a space between bars, where ranksOf writes a dash.
            std::replace(row.begin(), row.end(), '-', ' ');
            expected += "|" + row + "|\n\r";
        }
        // Only the eight rows at the start are compared, as the echo goes on with other text, such
        // as the move played.
        EXPECT_TRUE(out.echoes.back().starts_with(expected)) << out.echoes.back();
        // Four prompts answer the move and the three lines after it, before anything else.
        const std::string answers =
            program.readThroughAny({"fics% ", "<", "{"});  // the prompt of the move itself
        EXPECT_EQ(answers, "fics% ");
        for (int i = 0; i < 3; ++i) {
            // "<" and "{" are markers too, so a board line or an end notice that came too early
            // ends the read in the wrong text and fails the check. Text before a prompt is
            // allowed, as the commands have answers.
            const std::string next = program.readThroughAny({"fics% ", "<", "{"});
            EXPECT_TRUE(next.ends_with("fics% ")) << next;
        }
    }
}

TEST(FicsPeerDialogue, ModemAnswersBusyThenConnectAndActsAtTheCarriageReturn) {
    Peer::Options options;
    options.mode = Peer::Mode::Modem;
    options.busyAnswers = 2;
    Peer peer(options);
    StandIn program(peer.port(), "\r");

    program.sendSlowly("ATZ\r");
    // The modem echoes what is typed, carriage return included, and its answer starts with a line
    // end of its own: hence "\r", then "\r\nOK\r\n".
    EXPECT_EQ(program.readThrough("OK\r\n"), "ATZ\r\r\nOK\r\n");
    // Two busy answers are set, so the third dial is the one that connects.
    for (const std::string result : {"BUSY", "BUSY", "CONNECT 9600"}) {
        program.sendSlowly("atdt5551234\r");
        EXPECT_EQ(program.readThrough(result + "\r\n"), "atdt5551234\r\r\n" + result + "\r\n");
    }
    const std::string greeting = program.readThrough("login: ");
    EXPECT_TRUE(greeting.starts_with("\n\r")) << greeting;

    // Online now: no echo, and the lone CR ends a line.
    program.sendSlowly("Vantrell");
    EXPECT_TRUE(program.quietFor(100ms));
    program.send("\r");
    const std::string asked = program.readThrough("password: ");
    EXPECT_NE(asked.find("\"Vantrell\" is a registered name."), std::string::npos) << asked;
    EXPECT_EQ(asked.find('\xFF'), std::string::npos) << "telnet bytes through the modem";
    program.sendSlowly("secret\r");
    EXPECT_NE(program.readThrough("fics% ").find("Starting FICS session as Vantrell"),
              std::string::npos);

    EXPECT_TRUE(peer.loggedIn());
    EXPECT_EQ(peer.dialAttempts(), 3);
    // Modem commands and log-in answers end up in one list, in the order sent and without their
    // line ends.
    EXPECT_EQ(peer.receivedLines(),
              (std::vector<std::string>{"ATZ", "atdt5551234", "atdt5551234", "atdt5551234",
                                        "Vantrell", "secret"}));
    EXPECT_TRUE(peer.faults().empty());
}

TEST(FicsPeerDialogue, TelnetLogInActsAtTheLineFeedAndHidesThePassword) {
    Peer peer(telnetOptions({}));
    StandIn program(peer.port(), "\r\n");

    program.readThrough("login: ");
    // Over telnet a carriage return alone must not end the line; through the modem it does.
    program.sendSlowly("Vantrell\r");
    EXPECT_TRUE(program.quietFor(100ms)) << "acted before the line feed";
    program.send("\n");
    const std::string asked = program.readThrough("password: ");
    EXPECT_TRUE(asked.ends_with(willEcho + "password: ")) << asked;
    EXPECT_NE(asked.find("\n\r\"Vantrell\" is a registered name.  If it is yours, type the "
                         "password.\n\r"),
              std::string::npos)
        << asked;

    // The built-in modem refuses the echo in the middle of what is typed.
    program.send("sec\xFF\xFE\x01ret\r\n");
    // The three bytes inside the password are Telnet's IAC DONT ECHO. The server has to take them
    // out of the line, or "secret" would not match; the received lines below show it whole.
    const std::string welcome = program.readThrough("fics% ");
    EXPECT_TRUE(welcome.starts_with(wontEcho + "\n\r**** Starting FICS session as Vantrell"))
        << welcome;

    // Two commands sent together each get an answer and a prompt of their own. An unknown command
    // is answered but is not noted as a fault.
    program.sendSlowly("set shout 0\r\nfinger\r\n");
    EXPECT_EQ(program.readThrough("fics% "), "You will not hear shouts.\n\rfics% ");
    EXPECT_EQ(program.readThrough("fics% "), "finger: Command not found.\n\rfics% ");
    EXPECT_EQ(peer.receivedLines(),
              (std::vector<std::string>{"Vantrell", "secret", "set shout 0", "finger"}));
    EXPECT_TRUE(peer.faults().empty());
}

TEST(FicsPeerDialogue, WrongPasswordIsAFaultAndAsksForTheNameAgain) {
    Peer peer(telnetOptions({}));
    StandIn program(peer.port(), "\r\n");
    program.readThrough("login: ");
    program.sendLine("Vantrell");
    program.readThrough("password: ");
    program.sendLine("guess");
    EXPECT_EQ(program.readThrough("login: "),
              wontEcho + "\n\r**** Invalid password! ****\n\r\n\rlogin: ");
    EXPECT_FALSE(peer.loggedIn());
    EXPECT_EQ(peer.faults(), std::vector<std::string>{"wrong password \"guess\""});
}

TEST(FicsPeerGame, PlaysTwoGamesAndChecksEveryMove) {
    Peer::Game first;
    first.programColor = White;
    first.number = 7;
    // Squares are moves to play as they stand; "pv" plays the reply that the program predicted in
    // its last whisper.
    first.replies = {"e7e5", "b8c6", "g8f6", "f8c5", "e8g8", "pv", "pv"};
    Peer::Game second;
    second.programColor = Black;
    second.number = 8;
    // The opponent moves first here, before the program has predicted anything, so the script has
    // to open with a real move.
    second.replies = {"e2e4", "pv", "d2d4"};
    Peer peer(telnetOptions({first, second}));
    StandIn program(peer.port(), "\r\n");

    const std::string start = logInAndAccept(program);
    EXPECT_EQ(start,
              "\n\rChallenge: Alice (1500) Vantrell (1600) unrated blitz 5 0.\n\r"
              "You can \"accept\" or \"decline\", or propose different parameters.\n\rfics% "
              "You accept the challenge of Alice.\n\r\n\r"
              "{Game 7 (Vantrell vs. Alice) Creating unrated blitz match.}\n\r");
    // Five moves are planned, the first from the book; after them playGame takes the first legal
    // move until the opponent resigns.
    const Played white = playGame(
        program, {White, {"e2e4", "g1f3", "f1c4", "e1g1", "d2d3"}, /*bookFirst=*/true, false});
    ASSERT_FALSE(white.boards.empty());
    EXPECT_EQ(
        white.boards.front(),
        words("<12> rnbqkbnr pppppppp -------- -------- -------- -------- PPPPPPPP RNBQKBNR "
              "W -1 1 1 1 1 0 7 Vantrell Alice 1 5 0 39 39 300 300 1 none (0:00) none 0 0 0"));
    // The book move is echoed in style 12, the opponent's replies follow the script.
    EXPECT_EQ(white.boards[1][19], "-1");
    EXPECT_EQ(white.boards[1][27], "P/e2-e4");
    EXPECT_EQ(white.boards[1][29], "e4");
    EXPECT_EQ(white.boards[2][27], "P/e7-e5");
    ASSERT_GE(white.replies.size(), 7u);
    EXPECT_EQ(white.replies[4], "O-O");
    // The book move leaves no style-10 echo, so entry 2 belongs to the fourth move, e1g1.
    EXPECT_NE(white.echoes[2].find(" o-o (0:00) O-O "), std::string::npos) << white.echoes[2];
    // The "pv" replies are the ones the program predicted.
    EXPECT_EQ(white.replies[5], white.predicted[4]);
    // The seventh reply answers the program's seventh move. Its prediction is entry 5, one place
    // lower, because the book move made none.
    EXPECT_EQ(white.replies[6], white.predicted[5]);
    EXPECT_EQ(white.endNotice, "{Game 7 (Vantrell vs. Alice) Alice resigns} 1-0");

    const std::string next = program.readThrough("parameters.\n\rfics% ");
    EXPECT_NE(next.find("Challenge: Alice (1500) [white] Vantrell (1600) unrated blitz 5 0."),
              std::string::npos)
        << next;
    program.sendLine("accept");
    // The notice names White first, so the names change places when the program plays Black.
    EXPECT_TRUE(program.readThrough("match.}\n\r")
                    .ends_with("{Game 8 (Alice vs. Vantrell) Creating unrated blitz match.}\n\r"));
    const Played black = playGame(program, {Black, {}, false, /*holdFirstFlag=*/true});
    ASSERT_GE(black.boards.size(), 2u);
    EXPECT_EQ(black.boards[0][19], "-1");
    EXPECT_EQ(black.boards[1][27], "P/e2-e4");
    // Reply 0 is e2e4, played before the first prediction, so reply 1 is the first that can match
    // one.
    EXPECT_EQ(black.replies[1], black.predicted[0]);
    EXPECT_EQ(black.endNotice, "{Game 8 (Alice vs. Vantrell) Alice resigns} 0-1");

    // Reading the notice does not show that the server has recorded the end, so the test waits for
    // the record before it compares the reports.
    EXPECT_TRUE(peer.waitUntil([&] { return peer.gameEnded(1); }, 2000ms));
    // GoogleTest evaluates the streamed text only on a failure, so front() is not called on an
    // empty list.
    EXPECT_TRUE(peer.faults().empty()) << peer.faults().front();
    const std::vector<Peer::GameReport> games = peer.games();
    EXPECT_EQ(games[0].programMoves, 10);
    EXPECT_EQ(games[0].bookMoves, 1);
    EXPECT_EQ(games[0].programMoveTexts[3], "e1-g1");
    EXPECT_EQ(games[0].predictedRepliesPlayed, 2);
    EXPECT_EQ(games[1].programMoves, 10);
    EXPECT_EQ(games[1].predictedRepliesPlayed, 1);
    // Counts the program's moves alone: ten in each game.
    EXPECT_EQ(peer.movesPlayed(), 20);
    EXPECT_EQ(peer.flagsAfterBoards(), peer.boardLinesSent());
    EXPECT_EQ(peer.boardLinesSent(), static_cast<int>(white.boards.size() + black.boards.size()));
}

TEST(FicsPeerGame, EndsAGameThatTheRulesEnd) {
    const struct {
        Color programColor;
        const char* fen;
        std::vector<std::string> programMoves, replies;
        std::string lastMove;  // as the last board or echo writes it
        std::string notice;
    } cases[] = {
        {Black,
         "",
         {"e7e5", "d8h4"},
         {"f2f3", "g2g4"},
         " Q/d8-h4 (0:00) Qh4# ",
         "{Game 7 (Alice vs. Vantrell) Alice checkmated} 0-1"},
        {White,
         "",
         {"f2f3", "g2g4"},
         {"e7e5", "d8h4"},
         " Q/d8-h4 (0:02) Qh4# ",
         "{Game 7 (Vantrell vs. Alice) Vantrell checkmated} 0-1"},
        {White,
         "k7/8/8/2Q5/8/8/8/7K w - - 0 1",
         {"c5b6"},
         {},
         " Q/c5-b6 (0:00) Qb6 ",
         "{Game 7 (Vantrell vs. Alice) Game drawn by stalemate} 1/2-1/2"},
    };
    // The three games end with the program giving mate, being mated and giving stalemate, where
    // Qb6 leaves the king on a8 without a move and not in check.
    for (const auto& c : cases) {
        Peer::Game game;
        game.programColor = c.programColor;
        game.startFen = c.fen;
        game.replies = c.replies;
        Peer peer(telnetOptions({game}));
        StandIn program(peer.port(), "\r\n");
        logInAndAccept(program);
        const Played played = playGame(program, {c.programColor, c.programMoves, false, false});
        EXPECT_EQ(played.endNotice, c.notice);
        std::string last = played.echoes.empty() ? "" : played.echoes.back();
        // The program's last move appears in the final echo, the opponent's in the final board
        // line, so both are joined and searched together. The single spaces put back between the
        // words let a move written with spaces around it match.
        for (const std::string& w : played.boards.back()) last += w + " ";
        EXPECT_NE(last.find(c.lastMove), std::string::npos) << last;
        EXPECT_TRUE(peer.waitUntil([&] { return peer.gameEnded(0); }, 2000ms)) << c.notice;
        EXPECT_TRUE(peer.faults().empty()) << c.notice;
    }
}

TEST(FicsPeerFaults, NotesEachFaultOfTheProgram) {
    // The full set of lines the server expects for a move that is not from the book. It is used
    // where the only fault is the missing "flag"; each other case breaks one point of it, or of
    // the shorter form for a book move.
    const std::vector<std::string> goodMove = {"set style 10", "e2-e4", "set style 12",
                                               "whisper D: 1  T: 0  N: 20  nps: 60",
                                               "whisper score: 0.00  pv: e4"};
    const struct {
        const char* fen;
        bool flag;
        std::vector<std::string> lines;
        std::string fault;
    } cases[] = {
        {"",
         true,
         {"set style 10", "e2-e5", "set style 12", "whisper D: 1", "whisper score: 0.00  pv: e5"},
         "illegal move e2-e5"},
        {"",
         true,
         {"e2-e4", "set style 12", "whisper D: 1", "whisper score: 0.00  pv: e4"},
         "e2-e4 without \"set style 10\" before it"},
        {"",
         true,
         {"set style 10", "e2-e4", "set style 12", "whisper score: 0.00  pv: e4"},
         "after e2-e4 came \"whisper score: 0.00  pv: e4\" where \"whisper D: \" was due"},
        {"",
         true,
         {"e2e4", "set style 12", "flag"},
         "after e2e4 came \"set style 12\" where \"whisper Opening Book\" was due"},
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1",
         true,
         {"set style 10", "b7-b8", "set style 12", "whisper D: 1",
          "whisper score: +9.00  pv: b8=Q+"},
         "b7-b8 promotes without naming the piece"},
        {"", false, goodMove, "no \"flag\" after board line 1"},
    };
    for (const auto& c : cases) {
        Peer::Game game;
        game.startFen = c.fen;
        Peer::Options options = telnetOptions({game});
        // A short wait for the flag, so that its absence is noted well within the three seconds
        // allowed below.
        options.flagWait = 200ms;
        Peer peer(options);
        StandIn program(peer.port(), "\r\n");
        logIn(program);
        // Of the settings only this one is sent. The marker read next takes in the prompt after
        // the challenge, so the board line is the next thing awaited.
        program.sendLine("set formula ");
        program.readThrough("parameters.\n\rfics% ");
        program.sendLine("accept");
        program.readThrough("<12> ");
        if (c.flag) program.sendLine("flag");
        program.sendLines(c.lines);
        EXPECT_TRUE(peer.waitUntil([&] { return !peer.faults().empty(); }, 3000ms)) << c.fault;
        // The whole list is compared, so a second fault noted for the same mistake would fail the
        // test too.
        EXPECT_EQ(peer.faults(), std::vector<std::string>{c.fault});
    }
}

TEST(FicsPeerGame, SendsChatInTheGameAndDropsTheLine) {
    Peer::Game game;
    // The chat holds pieces of real server text, "<12> " and "{Game 7", in the middle of a line.
    // Both messages are due after the program's first move, before the next board line.
    game.chat = {{1, "Alice says: {oops} <12> not a board"},
                 {1, "Alice(1500)[7] whispers: }}} {Game 7"}};
    // The line drops after the program's second move, which is why two moves are sent below and
    // then a hang-up is awaited.
    game.dropAfter = 2;
    Peer peer(telnetOptions({game}));
    {
        // The inner block closes this socket before the server is called again.
        StandIn program(peer.port(), "\r\n");
        logInAndAccept(program);
        program.readThrough("\n\rfics% ");
        program.sendLine("flag");
        program.sendLines({"set style 10", "d2-d4", "set style 12", "whisper D: 1",
                           "whisper score: 0.00  pv: d4"});
        // The line end in the marker matters: the first chat line contains "<12> " too, and only a
        // real board line has it at the start.
        const std::string between = program.readThrough("\n\r<12> ");
        EXPECT_NE(between.find("fics% \n\rAlice says: {oops} <12> not a board\n\rfics% \n\r"
                               "Alice(1500)[7] whispers: }}} {Game 7\n\rfics% \n\r<12> "),
                  std::string::npos)
            << between;
        program.readThrough("\n\rfics% ");
        program.sendLine("flag");
        program.sendLines({"set style 10", "c2-c4", "set style 12", "whisper D: 1",
                           "whisper score: 0.00  pv: c4"});
        EXPECT_TRUE(program.hungUp());
    }
    EXPECT_TRUE(peer.waitUntil([&] { return peer.games()[0].dropped; }, 2000ms));
    EXPECT_EQ(peer.games()[0].programMoves, 2);
    // A dropped game counts as dropped, not as ended, and the lost line is not held against the
    // program as a fault.
    EXPECT_FALSE(peer.gameEnded(0));
    EXPECT_TRUE(peer.faults().empty());

    // The server takes the next call from the start.
    StandIn again(peer.port(), "\r\n");
    EXPECT_TRUE(again.readThrough("login: ").ends_with("login: "));
    EXPECT_EQ(peer.connections(), 2);
}

}  // namespace
}  // namespace vantrell::testing
