// The UCI side of the engine session.

#include <algorithm>
#include <string>

#include "engine/engine_session.h"
#include "engine/move_time.h"
#include "engine/words.h"

namespace vantrell {

namespace {

std::string lineText(const std::vector<ChessMove>& line) {
    std::string text;
    for (const ChessMove& m : line) {
        text += ' ';
        text += uciText(m);
    }
    return text;
}

}  // namespace

void EngineSession::uciCommand(const std::vector<std::string>& words, const std::string& line) {
    const std::string& command = words[0];
    if (command == "uci") {
        say("id name Vantrell");
        say("id author the Vantrell developers");
        say("option name OwnBook type check default true");
        say("option name Ponder type check default false");
        say("option name Style type combo default Classic var Classic var Strong");
        say("option name Hash type spin default 16 min 1 max 4096");
        say("option name Clear Hash type button");
        say("uciok");
    } else if (command == "isready") {
        say("readyok");
    } else if (command == "ucinewgame") {
        game_.newGame();
    } else if (command == "position") {
        uciPosition(words);
    } else if (command == "setoption") {
        uciSetOption(words);
    } else if (command == "go") {
        uciGo(words);
    } else if (command == "quit") {
        quit_ = true;
    } else if (command == "stop" || command == "ponderhit" || command == "debug" ||
               command == "register") {
        // Nothing to stop or to hit when the engine is not thinking.
    } else {
        say("info string unknown command " + line);
    }
}

void EngineSession::uciPosition(const std::vector<std::string>& words) {
    ChessPosition start;
    std::size_t at = 2;
    if (words.size() >= 2 && words[1] == "startpos") {
        start = standardStart();
    } else if (words.size() >= 2 && words[1] == "fen") {
        const auto moves = std::find(words.begin() + 2, words.end(), "moves");
        at = static_cast<std::size_t>(moves - words.begin());
        const std::string fen = joinWords(words, 2, at);
        std::string why;
        if (!readEnginePosition(fen, start, why)) {
            say("info string bad position (" + why + "): " + fen);
            return;
        }
    } else {
        say("info string bad position: position needs startpos or fen");
        return;
    }
    if (at < words.size() && words[at] != "moves") {
        say("info string bad position: " + words[at] + " where moves was expected");
        return;
    }
    std::vector<ChessMove> moves;
    ChessPosition pos = start;
    for (std::size_t i = at + 1; i < words.size(); ++i) {
        const std::optional<ChessMove> move = readUciMove(pos, words[i]);
        if (!move) {
            // The game stands as the moves before it left it.
            say("info string illegal move " + words[i] + " in " + fenText(pos));
            break;
        }
        moves.push_back(*move);
        playChessMove(pos, *move);
    }
    game_.setGame(start, moves);
}

void EngineSession::uciSetOption(const std::vector<std::string>& words) {
    // setoption name <id> [value <x>], where the id may hold spaces.
    const auto value = std::find(words.begin(), words.end(), "value");
    const std::size_t valueAt = static_cast<std::size_t>(value - words.begin());
    if (words.size() < 3 || words[1] != "name") {
        say("info string setoption needs a name");
        return;
    }
    const std::string name = joinWords(words, 2, valueAt);
    const std::string text = joinWords(words, valueAt + 1);
    if (name == "Style" || name == "Hash" || name == "Clear Hash") {
        if (const std::optional<std::string> error = setStrongOption(name, text)) {
            say("info string " + *error);
        }
        return;
    }
    if (name == "OwnBook" || name == "Ponder") {
        if (text != "true" && text != "false") {
            say("info string " + name + " takes true or false, not '" + text + "'");
            return;
        }
        if (name == "OwnBook") game_.useBook = text == "true";
        return;
    }
    say("info string unknown option " + name);
}

void EngineSession::uciGo(const std::vector<std::string>& words) {
    const Color me = game_.position().sideToMove;
    GameClocks clocks;
    bool clocksGiven = false;
    std::int64_t moveTime = -1;
    int depth = 0;
    bool infinite = false;
    bool ponder = false;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "infinite") {
            infinite = true;
            continue;
        }
        if (word == "ponder") {
            ponder = true;
            continue;
        }
        const bool takesNumber = word == "wtime" || word == "btime" || word == "winc" ||
                                 word == "binc" || word == "movestogo" || word == "movetime" ||
                                 word == "depth" || word == "nodes" || word == "mate";
        if (word == "searchmoves") {
            // Not done: the engine searches every move. Its moves are passed over.
            say("info string go: searchmoves is not done, every move is searched");
            while (i + 1 < words.size() && readUciMove(game_.position(), words[i + 1])) ++i;
            continue;
        }
        if (!takesNumber) {
            say("info string go: unknown word " + word);
            continue;
        }
        const std::optional<std::int64_t> number =
            i + 1 < words.size() ? readInteger(words[i + 1]) : std::nullopt;
        if (!number) {
            say("info string go: " + word + " needs a number");
            continue;
        }
        ++i;
        const std::int64_t n = boundedMilliseconds(*number);
        if (word == (me == White ? "wtime" : "btime")) {
            clocks.mine = n;
            clocksGiven = true;
        } else if (word == (me == White ? "btime" : "wtime")) {
            clocks.theirs = n;
        } else if (word == (me == White ? "winc" : "binc")) {
            clocks.increment = n;
        } else if (word == "movestogo") {
            clocks.movesToGo = static_cast<int>(std::clamp<std::int64_t>(n, 0, 1000));
        } else if (word == "movetime") {
            moveTime = n;
        } else if (word == "depth") {
            depth = static_cast<int>(std::clamp<std::int64_t>(n, 1, maxPly));
        }
    }

    std::int64_t budget = -1;
    if (moveTime >= 0) {
        budget = fixedBudget(moveTime);
    } else if (clocksGiven) {
        budget = clockBudget(clocks);
    }
    // A go that sets no limit at all searches until stop.
    if (budget < 0 && depth == 0) infinite = true;

    ThinkLimits limits;
    limits.depth = depth;
    limits.milliseconds = infinite || ponder ? -1 : budget;
    limits.fixedTime = moveTime >= 0;
    uciWaitForStop_ = infinite || ponder;
    uciPondering_ = ponder;
    uciGoInfinite_ = infinite;
    uciPonderBudget_ = infinite ? -1 : budget;

    const Decision decision = game_.think(limits, *this);
    if (decision.fromBook) say("info string book move " + uciText(*decision.move));
    // go infinite and go ponder answer only when told to.
    while (uciWaitForStop_ && !quit_) {
        const std::optional<std::string> line = input_.nextLine();
        if (!line) break;
        const std::vector<std::string> lineWords = splitWords(*line);
        if (lineWords.empty()) continue;
        uciWhileThinking(lineWords, *line);
    }
    uciWaitForStop_ = false;
    uciPondering_ = false;
    if (quit_) return;
    if (!decision.move) {
        say("bestmove 0000");
        return;
    }
    std::string answer = "bestmove " + uciText(*decision.move);
    if (decision.ponder) answer += " ponder " + uciText(*decision.ponder);
    say(answer);
}

void EngineSession::uciWhileThinking(const std::vector<std::string>& words,
                                     const std::string& line) {
    const std::string& command = words[0];
    if (command == "isready") {
        say("readyok");
    } else if (command == "stop") {
        uciWaitForStop_ = false;
        uciPondering_ = false;
        game_.stopThinking();
    } else if (command == "ponderhit") {
        if (!uciPondering_) return;
        uciPondering_ = false;
        // The opponent played the expected move: the think goes on as an
        // ordinary one, on the time it would have had from the go.
        uciWaitForStop_ = uciGoInfinite_;
        if (uciPonderBudget_ >= 0 && game_.thinking()) game_.limitThinking(uciPonderBudget_);
    } else if (command == "quit") {
        quit_ = true;
        uciWaitForStop_ = false;
        game_.stopThinking();
    } else {
        // Answered once the move is given.
        setAside_.push_back(line);
    }
}

void EngineSession::uciIteration(const IterationLine& line) {
    const std::int64_t ms = std::max<std::int64_t>(line.milliseconds, 0);
    const std::uint64_t nps =
        line.nodes * 1000 / static_cast<std::uint64_t>(std::max<std::int64_t>(ms, 1));
    std::string text = "info depth " + std::to_string(line.depth) + " seldepth " +
                       std::to_string(line.selectiveDepth) + " time " + std::to_string(ms) +
                       " nodes " + std::to_string(line.nodes) + " nps " + std::to_string(nps);
    if (line.mateMoves != 0) {
        text += " score mate " + std::to_string(line.mateMoves);
    } else {
        text += " score cp " + std::to_string(line.score);
    }
    if (!line.line.empty()) text += " pv" + lineText(line.line);
    say(text);
}

}  // namespace vantrell
