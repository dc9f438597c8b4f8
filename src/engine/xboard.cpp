// The xboard (CECP) side of the engine session.

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/engine_session.h"
#include "engine/move_time.h"
#include "engine/words.h"

namespace vantrell {

namespace {

// xboard's mate scores: 100000 + n for a mate in n, the negative for being mated.
constexpr std::int64_t xboardMateBase = 100000;
// A draw offer is taken below this score (centipawns, the engine's side).
constexpr std::int32_t drawAcceptedBelow = -200;
// The engine resigns after this many of its moves in a row below resignBelow.
constexpr std::int32_t resignBelow = -1000;
constexpr int resignAfterMoves = 3;

// Commands that change nothing a think depends on: answered at once, whatever
// the engine does.
bool answeredAtOnce(const std::string& command) {
    for (const char* c :
         {"time", "otim", "post", "nopost", "hard", "accepted", "rejected", "random", "computer",
          "name", "rating", "ics", "memory", "cores", "egtpath", "nps", "option", "bk", "hint"}) {
        if (command == c) return true;
    }
    return false;
}

// Seconds as xboard writes them in level and st: a whole or decimal number, or
// minutes:seconds. Nothing when the text is none of these.
std::optional<std::int64_t> readMilliseconds(const std::string& text, bool minutes) {
    const std::size_t colon = text.find(':');
    if (colon != std::string::npos) {
        if (!minutes) return std::nullopt;
        const std::optional<std::int64_t> m = readInteger(text.substr(0, colon));
        const std::optional<std::int64_t> s = readInteger(text.substr(colon + 1));
        if (!m || !s || *m < 0 || *s < 0 || *s >= 60 || *m > 100000) return std::nullopt;
        return (*m * 60 + *s) * 1000;
    }
    if (text.empty() || text.size() > 12 ||
        text.find_first_not_of("0123456789.") != std::string::npos ||
        std::count(text.begin(), text.end(), '.') > 1 || text == ".") {
        return std::nullopt;
    }
    const double value = std::stod(text);
    return static_cast<std::int64_t>(std::llround(value * (minutes ? 60000.0 : 1000.0)));
}

// Whether a word looks like a move in long algebraic: e2e4, e7e8q.
bool looksLikeMove(const std::string& word) {
    return (word.size() == 4 || word.size() == 5) && word[0] >= 'a' && word[0] <= 'h' &&
           word[1] >= '1' && word[1] <= '8' && word[2] >= 'a' && word[2] <= 'h' && word[3] >= '1' &&
           word[3] <= '8';
}

}  // namespace

void EngineSession::xboardCommand(const std::vector<std::string>& words, const std::string& line) {
    const std::string& command = words[0];
    if (xboardMemory(words, line)) return;
    if (command == "xboard") {
        return;
    } else if (command == "protover") {
        say("feature myname=\"Vantrell\" setboard=1 usermove=1 san=0 ping=1 colors=0 time=1 "
            "sigint=0 sigterm=0 reuse=1 analyze=1 draw=1");
        for (const EngineOption& option : options()) {
            if (option.offeredToXboard) say("feature option=\"" + xboardOptionText(option) + "\"");
        }
        say("feature memory=1");
        say("feature done=1");
    } else if (command == "new") {
        game_.newGame();
        xbForce_ = false;
        xbEngineColor_ = Black;
        xbDepth_ = 0;
        xbMyTime_ = -1;
        xbTheirTime_ = -1;
        xbGameOver_ = false;
        xbAnalysisDone_ = false;
        xbLostMoves_ = 0;
        xbLastScore_ = 0;
    } else if (command == "force") {
        xbForce_ = true;
    } else if (command == "go") {
        xbForce_ = false;
        xbEngineColor_ = game_.position().sideToMove;
        xboardThinkAndMove();
    } else if (command == "playother") {
        xbForce_ = false;
        xbEngineColor_ = otherColor(game_.position().sideToMove);
    } else if (command == "usermove") {
        if (words.size() != 2) {
            say("Error (usermove needs one move): " + line);
            return;
        }
        xboardUserMove(words[1]);
    } else if (command == "setboard") {
        xboardSetBoard(line);
    } else if (command == "level") {
        xboardLevel(words, line);
    } else if (command == "st" || command == "sd" || command == "time" || command == "otim") {
        std::optional<std::int64_t> read;
        if (words.size() == 2) {
            read = command == "st" ? readMilliseconds(words[1], false) : readInteger(words[1]);
        }
        // A clock past its flag (time and otim may be negative) has nothing left.
        const bool clock = command == "time" || command == "otim";
        if (!read || (*read < 0 && !clock)) {
            say("Error (" + command + " needs a number): " + line);
            return;
        }
        const std::int64_t number = *read;
        const std::int64_t* value = &number;
        if (command == "st") xbMoveMilliseconds_ = *value;
        if (command == "sd") xbDepth_ = static_cast<int>(std::min<std::int64_t>(*value, maxPly));
        // time and otim count hundredths of a second.
        const std::int64_t clockMilliseconds =
            boundedMilliseconds(std::max<std::int64_t>(*value, 0)) * 10;
        if (command == "time") xbMyTime_ = clockMilliseconds;
        if (command == "otim") xbTheirTime_ = clockMilliseconds;
    } else if (command == "post") {
        xbPost_ = true;
    } else if (command == "nopost") {
        xbPost_ = false;
    } else if (command == "result") {
        xbForce_ = true;
        xbGameOver_ = true;
    } else if (command == "ping") {
        say("pong" + (words.size() > 1 ? " " + words[1] : std::string()));
    } else if (command == "undo" || command == "remove") {
        const int plies = command == "undo" ? 1 : 2;
        for (int i = 0; i < plies; ++i) game_.undoMove();
        xbGameOver_ = false;
        xbAnalysisDone_ = false;
    } else if (command == "analyze") {
        xbAnalyzing_ = true;
        xbAnalysisDone_ = false;
    } else if (command == "exit") {
        xbAnalyzing_ = false;
    } else if (command == "hard" || command == "easy") {
        xbPonder_ = command == "hard";
    } else if (command == "draw") {
        xboardDrawOffered();
    } else if (command == "quit") {
        quit_ = true;
    } else if (command == "option") {
        // option NAME=VALUE, or option NAME for a button.
        const std::string text = restOfLine(line);
        const std::size_t equals = text.find('=');
        std::string why;
        if (!setOption(text.substr(0, equals),
                       equals == std::string::npos ? "" : text.substr(equals + 1), &why)) {
            say("Error (" + why + "): " + line);
        }
    } else if (command == "?" || command == "accepted" || command == "rejected" ||
               command == "random" || command == "computer" || command == "name" ||
               command == "rating" || command == "ics" || command == "hint" || command == "bk" ||
               command == "memory" || command == "cores" || command == "egtpath" ||
               command == "white" || command == "black" || command == "." || command == "nps" ||
               (command == "variant" && words.size() == 2 && words[1] == "normal")) {
        // Nothing to do: no move to cut short, nothing to tell.
    } else if (looksLikeMove(command) && words.size() == 1) {
        xboardUserMove(command);
    } else {
        say("Error (unknown command): " + line);
    }
}

void EngineSession::xboardUserMove(const std::string& text) {
    const std::optional<ChessMove> move = readUciMove(game_.position(), text);
    if (!move) {
        say("Illegal move: " + text);
        return;
    }
    game_.playMove(*move);
    xbAnalysisDone_ = false;
    if (!xbForce_ && !xbGameOver_ && !xbAnalyzing_ &&
        game_.position().sideToMove == xbEngineColor_) {
        xboardThinkAndMove();
    }
}

void EngineSession::xboardSetBoard(const std::string& line) {
    const std::string fen = restOfLine(line);
    ChessPosition start;
    std::string why;
    if (!readEnginePosition(fen, start, &why)) {
        say("Error (illegal position: " + why + "): " + line);
        return;
    }
    game_.setGame(start, {});
    xbGameOver_ = false;
    xbAnalysisDone_ = false;
}

void EngineSession::xboardLevel(const std::vector<std::string>& words, const std::string& line) {
    // level MPS BASE INC: moves per control (0: the whole game), minutes (or
    // minutes:seconds), increment in seconds.
    const std::optional<std::int64_t> moves =
        words.size() == 4 ? readInteger(words[1]) : std::nullopt;
    const std::optional<std::int64_t> base =
        words.size() == 4 ? readMilliseconds(words[2], true) : std::nullopt;
    const std::optional<std::int64_t> increment =
        words.size() == 4 ? readMilliseconds(words[3], false) : std::nullopt;
    if (!moves || !base || !increment || *moves < 0 || *moves > 1000) {
        say("Error (bad level): " + line);
        return;
    }
    xbMovesPerControl_ = static_cast<int>(*moves);
    xbBaseMilliseconds_ = *base;
    xbIncrementMilliseconds_ = *increment;
    xbMoveMilliseconds_ = 0;
}

bool EngineSession::xboardGameEnded() {
    const ChessPosition& pos = game_.position();
    const ChessEnd end = chessGameEnd(pos);
    std::string result;
    if (end == ChessEnd::Checkmate) {
        result = pos.sideToMove == White ? "0-1 {Black mates}" : "1-0 {White mates}";
    } else if (end == ChessEnd::Stalemate) {
        result = "1/2-1/2 {Stalemate}";
    } else if (game_.timesPositionStood() >= 3) {
        result = "1/2-1/2 {Draw by repetition}";
    } else if (pos.halfmoveClock >= 100) {
        result = "1/2-1/2 {Draw by fifty move rule}";
    } else {
        return false;
    }
    say(result);
    xbGameOver_ = true;
    return true;
}

ThinkLimits EngineSession::xboardLimits() const {
    const Color me = game_.position().sideToMove;
    ThinkLimits limits;
    limits.depth = xbDepth_;
    if (xbMoveMilliseconds_ > 0) {
        limits.milliseconds = fixedBudget(xbMoveMilliseconds_, moveOverhead_);
        limits.fixedTime = true;
        return limits;
    }
    GameClocks clocks;
    clocks.mine = xbMyTime_ >= 0 ? xbMyTime_ : xbBaseMilliseconds_;
    clocks.theirs = xbTheirTime_ >= 0 ? xbTheirTime_ : xbBaseMilliseconds_;
    clocks.increment = xbIncrementMilliseconds_;
    if (xbMovesPerControl_ > 0) {
        // My moves since the game's start, and so those left in this control.
        const auto plies = static_cast<int>(game_.moves().size());
        const int mine = game_.start().sideToMove == me ? plies / 2 : (plies + 1) / 2;
        clocks.movesToGo = xbMovesPerControl_ - mine % xbMovesPerControl_;
    }
    limits.milliseconds = clockBudget(clocks, moveOverhead_);
    return limits;
}

void EngineSession::xboardThinkAndMove() {
    if (xbGameOver_ || xbAnalyzing_ || xboardGameEnded()) return;
    xbAbandonMove_ = false;
    xbScoreThisThink_ = false;
    const Decision decision = game_.think(xboardLimits(), *this);
    if (xbAbandonMove_ || quit_ || !decision.move) return;
    std::optional<ChessMove> ponder = xboardGiveMove(decision);
    while (ponder && !quit_) ponder = xboardPonder(*ponder);
}

std::optional<ChessMove> EngineSession::xboardGiveMove(const Decision& decision) {
    // Lost beyond doubt for three moves in a row: resign rather than play on.
    if (!decision.fromBook && xbScoreThisThink_ && xbLastScore_ < resignBelow) {
        ++xbLostMoves_;
    } else {
        xbLostMoves_ = 0;
    }
    if (xbLostMoves_ >= resignAfterMoves) {
        say("resign");
        xbGameOver_ = true;
        return std::nullopt;
    }
    say("move " + uciText(*decision.move));
    game_.playMove(*decision.move);
    if (xboardGameEnded()) return std::nullopt;
    if (xbPonder_ && !xbForce_ && decision.ponder) return decision.ponder;
    return std::nullopt;
}

std::optional<ChessMove> EngineSession::xboardPonder(const ChessMove& predicted) {
    const EngineGame::BookMark book = game_.bookMark();
    xbPonderFrom_ = game_.position();
    xbPredicted_ = predicted;
    game_.playMove(predicted);
    if (chessGameEnd(game_.position()) != ChessEnd::None || game_.timesPositionStood() >= 3 ||
        game_.position().halfmoveClock >= 100) {
        game_.undoMove();
        return std::nullopt;
    }
    xbPondering_ = true;
    xbPonderHit_ = false;
    xbPonderMiss_ = false;
    xbAbandonMove_ = false;
    xbScoreThisThink_ = false;
    ThinkLimits open;  // until the opponent moves
    const Decision decision = game_.think(open, *this);
    xbPondering_ = false;
    // The think ended by itself (the book, a mate, its deepest) before the
    // opponent moved: the answer waits for the move.
    while (!xbPonderHit_ && !xbPonderMiss_ && !quit_) {
        const std::optional<std::string> line = nextLine();
        if (!line) {
            xbPonderMiss_ = true;
            break;
        }
        const std::vector<std::string> words = splitWords(*line);
        if (words.empty()) continue;
        const std::string& command = words[0];
        if (command == "usermove" && words.size() == 2) {
            xboardPonderReply(words[1], *line, true);
        } else if (looksLikeMove(command) && words.size() == 1) {
            xboardPonderReply(command, *line, true);
        } else if (answeredAtOnce(command) || command == "ping" || command == "draw" ||
                   command == "." || command == "?") {
            xboardCommand(words, *line);
        } else {
            xbPonderMiss_ = true;
            setAside_.push_front(*line);
        }
    }
    if (quit_) return std::nullopt;
    if (xbPonderHit_) {
        // The opponent's move stands; the answer is given unless the GUI has
        // moved the game on meanwhile (force, new, ...).
        if (xbAbandonMove_ || !decision.move) return std::nullopt;
        return xboardGiveMove(decision);
    }
    // Not the move expected: it is taken back, and the lines kept are answered
    // from the position before it.
    game_.undoMove();
    game_.restoreBook(book);
    return std::nullopt;
}

void EngineSession::xboardPonderReply(const std::string& text, const std::string& line,
                                      bool atFront) {
    const std::optional<ChessMove> move = readUciMove(xbPonderFrom_, text);
    if (move && *move == xbPredicted_) {
        xbPonderHit_ = true;
        // The expected move: the think goes on as an ordinary one, on the time
        // the clocks give it from now.
        if (game_.thinking()) {
            const ThinkLimits limits = xboardLimits();
            game_.limitThinking(limits.milliseconds);
        }
        return;
    }
    xbPonderMiss_ = true;
    game_.stopThinking();
    if (atFront) {
        setAside_.push_front(line);
    } else {
        setAside_.push_back(line);
    }
}

void EngineSession::xboardAnalyse() {
    xbAnalysisStopped_ = false;
    if (chessLegalMoves(game_.position()).empty()) {
        xbAnalysisDone_ = true;
        return;
    }
    ThinkLimits open;  // until something changes the position
    open.analysis = true;
    game_.think(open, *this);
    if (!xbAnalysisStopped_) xbAnalysisDone_ = true;
}

void EngineSession::xboardStat() {
    // stat01: time (hundredths) nodes depth moves-left total-moves
    const ThinkProgress p = game_.progress();
    say("stat01: " + std::to_string(std::max<std::int64_t>(p.milliseconds, 0) / 10) + " " +
        std::to_string(p.nodes) + " " + std::to_string(p.depth) + " " +
        std::to_string(std::max(p.moveCount - p.moveNumber, 0)) + " " +
        std::to_string(p.moveCount));
}

void EngineSession::xboardDrawOffered() {
    // Declined by saying nothing, unless the engine stands clearly worse.
    if (!xbAnalyzing_ && !xbGameOver_ && xbLastScore_ < drawAcceptedBelow) say("offer draw");
}

void EngineSession::xboardWhileAnalysing(const std::vector<std::string>& words,
                                         const std::string& line) {
    const std::string& command = words[0];
    if (command == ".") {
        xboardStat();
    } else if (command == "exit") {
        xbAnalyzing_ = false;
        xbAnalysisStopped_ = true;
        game_.stopThinking();
    } else if (command == "quit") {
        quit_ = true;
        game_.stopThinking();
    } else if (command == "ping") {
        xboardCommand(words, line);
    } else if (answeredAtOnce(command) || command == "easy" || command == "draw" ||
               command == "?") {
        // Nothing in them stops the analysis.
        if (command != "?" && command != "draw") xboardCommand(words, line);
    } else {
        // A move, undo, new, setboard and the rest change the position: the
        // analysis starts again once they are answered.
        xbAnalysisStopped_ = true;
        game_.stopThinking();
        setAside_.push_back(line);
    }
}

void EngineSession::xboardWhilePondering(const std::vector<std::string>& words,
                                         const std::string& line) {
    const std::string& command = words[0];
    if (command == "usermove" && words.size() == 2) {
        if (xbPonderHit_) {
            setAside_.push_back(line);
        } else {
            xboardPonderReply(words[1], line, false);
        }
    } else if (looksLikeMove(command) && words.size() == 1 && !xbPonderHit_) {
        xboardPonderReply(command, line, false);
    } else if (command == "quit") {
        quit_ = true;
        game_.stopThinking();
    } else if (command == "?" && xbPonderHit_) {
        game_.stopThinking();
    } else if (answeredAtOnce(command) || command == "ping" || command == "draw" ||
               command == "." || command == "?") {
        if (command != "?") xboardCommand(words, line);
    } else {
        // easy, force, new, result, setboard, undo and the rest: the pondering
        // ends, and they are answered from the position before the predicted move.
        if (command == "easy") xbPonder_ = false;
        if (!xbPonderHit_) {
            xbPonderMiss_ = true;
        } else {
            xbAbandonMove_ = true;
        }
        game_.stopThinking();
        if (command != "easy") setAside_.push_back(line);
    }
}

void EngineSession::xboardWhileThinking(const std::vector<std::string>& words,
                                        const std::string& line) {
    const std::string& command = words[0];
    if (xbAnalyzing_) {
        xboardWhileAnalysing(words, line);
    } else if (xbPondering_) {
        xboardWhilePondering(words, line);
    } else if (command == "?") {
        game_.stopThinking();
    } else if (command == "quit") {
        quit_ = true;
        game_.stopThinking();
    } else if (command == "force" || command == "new" || command == "result" ||
               command == "setboard" || command == "undo" || command == "remove" ||
               command == "usermove" || command == "go" || command == "playother") {
        // The game has moved on without this move: it is not given.
        xbAbandonMove_ = true;
        game_.stopThinking();
        setAside_.push_back(line);
    } else if (answeredAtOnce(command) || command == "easy" || command == "." ||
               command == "draw") {
        xboardCommand(words, line);
    } else {
        // ping among them: its pong follows the move.
        setAside_.push_back(line);
    }
}

void EngineSession::xboardIteration(const IterationLine& line) {
    if (!xbAnalyzing_) {
        xbLastScore_ = line.score;
        xbScoreThisThink_ = true;
    }
    if (!xbPost_ && !xbAnalyzing_) return;
    std::int64_t score = line.score;
    if (line.mateMoves > 0) score = xboardMateBase + line.mateMoves;
    if (line.mateMoves < 0) score = -xboardMateBase + line.mateMoves;
    std::string pv;
    ChessPosition pos = game_.position();
    for (const ChessMove& m : line.line) {
        if (!pv.empty()) pv += ' ';
        pv += sanText(pos, m);
        playChessMove(pos, m);
    }
    say(std::to_string(line.depth) + " " + std::to_string(score) + " " +
        std::to_string(std::max<std::int64_t>(line.milliseconds, 0) / 10) + " " +
        std::to_string(line.nodes) + " " + pv);
}

}  // namespace vantrell
