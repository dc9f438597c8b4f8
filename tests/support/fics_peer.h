// A scripted chess server for the tests of chess-server mode. It listens on
// 127.0.0.1 at a port the system picks and talks as a FICS server does: every
// line it sends ends "\n\r", the prompt "fics% " follows every answer, the log-in
// hides the password with the telnet echo bytes, challenges, game starts, board
// lines and end notices have the server's own shapes. It plays the opponent of
// a table of games, checks every move the program sends and the lines around
// it, and keeps a list of what it found wrong for the test to read.
//
// In Mode::Modem it also plays the modem in front of the server (for a
// VANTRELL_COM1 of tcp:HOST:PORT): it echoes what it receives, answers the dial
// command with BUSY (as often as asked) and then CONNECT 9600, and takes a lone
// CR as the end of a line. In Mode::Telnet it is reached through the built-in
// modem's telnet client: lines end CR LF and a command is acted on at its LF.
//
// The peer runs on a thread of its own from construction to stop() (or the
// destructor), which closes every socket. Every accessor may be called from any
// thread.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/types.h"

namespace vantrell::testing {

class FicsPeer {
  public:
    enum class Mode { Modem, Telnet };

    // A line of chat sent to the program in the middle of a game, after its
    // afterProgramMove-th move (0: right after the game's first board line).
    struct Chat {
        int afterProgramMove = 0;
        std::string line;  // as the server shows it: "Alice says: hello"
    };

    struct Game {
        Color programColor = White;
        int number = 7;  // the server's game number
        // The opponent's moves in coordinates (e7e5), one per reply; "pv" stands
        // for the reply the program predicted in its last "whisper score:" line.
        // A move that is not legal, or a list that has run out, gives the first
        // legal move.
        std::vector<std::string> replies;
        // The opponent resigns after the program's this-many-th move (0: never).
        int resignAfter = 10;
        // The connection is closed after the program's this-many-th move (0: never).
        int dropAfter = 0;
        std::vector<Chat> chat;
        std::string startFen;  // empty: the standard array

        // --- what a real server does besides (each off by default) ---
        // Lines a player sends right before this game's challenge (tells, shouts...).
        std::vector<std::string> chatBeforeChallenge;
        // The first challenge is withdrawn at once ("accept" then finds no offer);
        // the challenge comes again after challengeDelay.
        bool challengeWithdrawn = false;
        // The opponent asks to abort right after the first board line.
        bool abortRequest = false;
        // The opponent stops moving after this many moves of theirs (0: makes no
        // move at all; -1: never stops). Their clock runs on in real time.
        int stallAfter = -1;
        // After the program's this-many-th move: the opponent offers a draw; the
        // opponent's connection goes and the game is adjourned (0: never).
        int drawOfferAfter = 0;
        int adjournAfter = 0;
        // After the program's boardFloodAfter-th move, the board line is sent again
        // boardFloodCount times (a flood of board lines, as on a refresh).
        int boardFloodAfter = 0;
        int boardFloodCount = 0;
        // The opponent's clock at the start, in seconds (0: as the program's).
        int opponentSeconds = 0;
        // The opponent answers every move the program sends in long notation at
        // once, as a bot or a premove does: the server shows the reply before it
        // has taken the program's "set style 12", so in style 10 as the echo was,
        // and no style-12 line follows until the program sends "refresh".
        bool quickReplies = false;
    };

    struct Options {
        Mode mode = Mode::Telnet;
        int busyAnswers = 1;             // Mode::Modem: dial attempts answered BUSY first
        bool telnetInModemMode = false;  // Mode::Modem: send the telnet echo bytes too
        std::string account = "Vantrell";
        std::string password = "secret";
        int accountRating = 1600;
        std::string opponent = "Alice";
        int opponentRating = 1500;
        int initialMinutes = 5;
        int incrementSeconds = 0;
        int opponentSecondsPerMove = 2;  // what each reply costs the opponent's clock
        std::vector<Game> games;
        // The first challenge follows the program's "set formula" line, every
        // later one the end of the game before, after this pause.
        std::chrono::milliseconds challengeDelay{300};
        // How long the opponent waits for the "flag" owed for each board line before
        // replying anyway (and noting a fault).
        std::chrono::milliseconds flagWait{5000};
        // The real server's shapes: style-12 lines of 30 fields after "<12>" (no
        // clock-ticking or lag field), errors to the set-up lines the program sends
        // ("No user named", "No such variable name", "Formula unset.").
        bool realShapes = false;
    };

    // What happened in one game of the script.
    struct GameReport {
        bool started = false;  // the challenge was accepted and the first board sent
        bool ended = false;    // the end notice was sent
        bool dropped = false;  // the connection was closed in the middle of it
        int programMoves = 0;  // moves of the program the server took (book moves too)
        int bookMoves = 0;     // of them sent as "e2e4" and "whisper Opening Book"
        int opponentMoves = 0;
        int predictedRepliesPlayed = 0;
        std::vector<std::string> programMoveTexts;  // as sent: "e2-e4", "e7-e8=Q", "g1f3"
        std::string endNotice;  // "{Game 7 (Vantrell vs. Alice) Alice resigns} 1-0"
        // The moves of the game as the server holds them, in short notation (e4,
        // Nf3, O-O, Ra8#), both sides, in order.
        std::vector<std::string> moveList;
    };

    explicit FicsPeer(Options options);
    ~FicsPeer();
    FicsPeer(const FicsPeer&) = delete;
    FicsPeer& operator=(const FicsPeer&) = delete;

    int port() const;
    // Ends the thread and closes every socket; calling it again does nothing.
    void stop();

    // Every line received, in order, without its line end: modem commands, the
    // log-in name and password, the server commands.
    std::vector<std::string> receivedLines() const;
    // Everything sent to the program, every connection one after the other.
    std::string sentText() const;
    // The protocol faults found, one sentence each; empty when all was well.
    std::vector<std::string> faults() const;
    std::vector<GameReport> games() const;
    // The program's moves taken over all games.
    int movesPlayed() const;
    bool gameEnded(std::size_t index) const;
    int dialAttempts() const;
    int connections() const;
    bool loggedIn() const;
    // Style-12 board lines sent, and how many of them the program answered with
    // "flag" before the next one.
    int boardLinesSent() const;
    int flagsAfterBoards() const;

    // Waits until condition holds (it may call the accessors) or limit passes.
    bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vantrell::testing
