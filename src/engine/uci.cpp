// The UCI side of the engine session.

#include <algorithm>
#include <string>

#include "engine/engine_session.h"
#include "engine/go_limits.h"
#include "engine/move_time.h"
#include "engine/words.h"

namespace vantrell {

namespace {

// Puts a space before each move, so the result can follow "pv" directly.
std::string lineText(const std::vector<ChessMove>& line) {
    std::string text;
    for (const ChessMove& m : line) {
        text += ' ';
        text += uciText(m);
    }
    return text;
}

}  // namespace

// Answers a command that arrives while no think is running; uciWhileThinking has its counterpart.
// words must not be empty.
void EngineSession::uciCommand(const std::vector<std::string>& words, const std::string& line) {
    const std::string& command = words[0];
    if (command == "uci") {
        say("id name Vantrell");
        say("id author the Vantrell developers");
        for (const EngineOption& option : options()) say(uciOptionLine(option));
        say("uciok");
    } else if (command == "isready") {
        say("readyok");
    } else if (command == "ucinewgame") {
        game_.newGame();
        // A new game has a position to think on, so go works again even after a rejected position
        // command.
        uciHasPosition_ = true;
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

// Builds the game in local variables and hands it to game_ only at the end. A rejected command
// thus leaves the old game in place, but uciHasPosition_ stays false and uciGo refuses to think on
// it.
void EngineSession::uciPosition(const std::vector<std::string>& words) {
    // Until a position is taken, a go has none to think on.
    uciHasPosition_ = false;
    ChessPosition start;
    std::size_t at = 2;
    if (words.size() >= 2 && words[1] == "startpos") {
        start = standardStart();
    } else if (words.size() >= 2 && words[1] == "fen") {
        const auto moves = std::find(words.begin() + 2, words.end(), "moves");
        // The FEN holds spaces, so it runs up to the word "moves". Without that word, at equals
        // words.size() and the move loop below does not run.
        at = static_cast<std::size_t>(moves - words.begin());
        const std::string fen = joinWords(words, 2, at);
        std::string why;
        if (!readEnginePosition(fen, start, &why)) {
            say("info string bad position (" + why + "): " + fen);
            return;
        }
    } else {
        say("info string bad position: position needs startpos or fen");
        return;
    }
    // Only startpos can fail here: after a FEN, at is either on "moves" or at the end.
    if (at < words.size() && words[at] != "moves") {
        say("info string bad position: " + words[at] + " where moves was expected");
        return;
    }
    std::vector<ChessMove> moves;
    ChessPosition pos = start;
    for (std::size_t i = at + 1; i < words.size(); ++i) {
        // Each move is read in the position left by those before it, so pos has to advance along
        // with the list.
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
    uciHasPosition_ = true;
}

void EngineSession::uciPerft(int depth) {
    std::uint64_t total = 0;
    for (const auto& [move, nodes] : game_.perftDivide(depth)) {
        say(move + ": " + std::to_string(nodes));
        total += nodes;
    }
    say("");
    say("Nodes searched: " + std::to_string(total));
}

void EngineSession::uciSetOption(const std::vector<std::string>& words) {
    // setoption name <id> [value <x>], where the id and the value may hold spaces.
    if (words.size() < 3 || words[1] != "name") {
        say("info string setoption needs a name");
        return;
    }
    // The first "value" ends the name: "setoption name Move Overhead value 50" has it at index 4,
    // giving "Move Overhead" and "50".
    const auto value = std::find(words.begin(), words.end(), "value");
    const std::size_t valueAt = static_cast<std::size_t>(value - words.begin());
    std::string why;
    if (!setOption(joinWords(words, 2, valueAt), joinWords(words, valueAt + 1), &why)) {
        say("info string " + why);
    }
}

void EngineSession::uciGo(const std::vector<std::string>& words) {
    if (!uciHasPosition_) {
        say("info string no position: the last position command was rejected");
        // The GUI waits for a bestmove after its go, so a refusal still sends UCI's null move.
        say("bestmove 0000");
        return;
    }
    const GoLimits go = readGoLimits(words, game_.position());
    for (const std::string& note : go.notes) say("info string " + note);
    // perft replaces the think and ends without a bestmove.
    if (go.perft > 0) {
        uciPerft(go.perft);
        return;
    }
    const GoPlan plan = planGo(go, moveOverhead_);
    for (const std::string& note : plan.notes) say("info string " + note);
    const ThinkLimits& limits = plan.limits;
    // These must be set before think() starts, since lines arriving during it reach
    // uciWhileThinking, which reads and changes them.
    uciWaitForStop_ = plan.waitForStop;
    uciPondering_ = go.ponder;
    uciGoInfinite_ = go.infinite;
    uciPonderBudget_ = plan.ponderBudget;

    const Decision decision = game_.think(limits, *this);
    if (decision.fromBook) say("info string book move " + uciText(*decision.move));
    // go infinite and go ponder answer only when told to.
    while (uciWaitForStop_ && !quit_) {
        // The search can end by itself, at its depth limit for example, before the GUI says stop.
        // This reads input_ directly because the session's own nextLine() hands out set-aside
        // lines first, and uciWhileThinking would only set them aside again, without end.
        const std::optional<std::string> line = input_.nextLine();
        // When the input ends, the wait ends too and the move found is still given.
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
        // Clearing both flags releases the wait in uciGo and makes a late ponderhit do nothing.
        uciWaitForStop_ = false;
        uciPondering_ = false;
        game_.stopThinking();
    } else if (command == "ponderhit") {
        // A second ponderhit must not set the deadline afresh.
        if (!uciPondering_) return;
        uciPondering_ = false;
        // The opponent played the expected move: the think goes on as an
        // ordinary one, on the time it would have had from the go.
        uciWaitForStop_ = uciGoInfinite_;
        // The budget counts from now, not from the go: after 8000 ms of pondering, a budget of
        // 3000 still leaves 3000. If the search has already ended, the cleared wait flag alone
        // lets uciGo answer at once.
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
    // Counting at least 1 ms avoids a division by zero: 5000 nodes in 0 ms are reported as 5000000
    // per second, 50000 in 250 ms as 200000.
    const std::uint64_t nps =
        line.nodes * 1000 / static_cast<std::uint64_t>(std::max<std::int64_t>(ms, 1));
    std::string text = "info depth " + std::to_string(line.depth) + " seldepth " +
                       std::to_string(line.selectiveDepth) + " time " + std::to_string(ms) +
                       " nodes " + std::to_string(line.nodes) + " nps " + std::to_string(nps);
    // A mateMoves of 0 means no mate was found; otherwise the mate distance replaces the centipawn
    // score.
    if (line.mateMoves != 0) {
        text += " score mate " + std::to_string(line.mateMoves);
    } else {
        text += " score cp " + std::to_string(line.score);
    }
    if (!line.line.empty()) text += " pv" + lineText(line.line);
    say(text);
}

}  // namespace vantrell
