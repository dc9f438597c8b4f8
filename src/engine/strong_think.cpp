// The engine's think in the Strong style: the strong search on the game's
// position, with the GUI's lines looked at while it runs and its time ended by
// the engine's own clock.

#include <algorithm>

#include "engine/engine_game.h"

namespace vantrell {

namespace {

// How often the GUI's lines are looked at while thinking.
constexpr std::int64_t pollMilliseconds = 5;
// A new iteration starts only while less than this share (in percent) of the
// move's time has gone: the next one would seldom finish.
constexpr std::int64_t iterationStartPercent = 55;

// The chess move a move of the search stands for in pos; nothing when it is not
// a legal one there.
std::optional<ChessMove> chessMoveOf(const ChessPosition& pos, const StrongMove& move) {
    if (move.isNull()) return std::nullopt;
    std::string text = coordText(move.move).str();
    if (move.promotion != NoKind) text += pieceLetter(makePiece(move.promotion, Black));
    return readUciMove(pos, text);
}

}  // namespace

class StrongHooks final : public StrongWatch {
  public:
    StrongHooks(EngineGame& game, ThinkListener& listener, const ThinkLimits& limits)
        : game_(game), listener_(listener) {
        start_ = game.clock_.milliseconds();
        lastPoll_ = start_;
        if (limits.milliseconds >= 0) deadline_ = start_ + limits.milliseconds;
        fixedTime_ = limits.fixedTime;
        nodeLimit_ = limits.nodes;
    }

    bool timeToStop(std::uint64_t nodes) override {
        if (nodeLimit_ > 0 && nodes >= nodeLimit_) stopping_ = true;
        const std::int64_t now = game_.clock_.milliseconds();
        if (!stopping_ && deadline_ >= 0 && now >= deadline_) stopping_ = true;
        if (!stopping_ && now - lastPoll_ >= pollMilliseconds) {
            lastPoll_ = now;
            poll();
        }
        return stopping_;
    }

    bool mayStartIteration(int) override {
        if (stopping_) return false;
        if (deadline_ < 0 || fixedTime_) return true;
        const std::int64_t now = game_.clock_.milliseconds();
        return (now - start_) * 100 < (deadline_ - start_) * iterationStartPercent;
    }

    void iterationDone(const StrongIteration& it) override {
        IterationLine line;
        line.depth = it.depth;
        line.selectiveDepth = it.selectiveDepth;
        line.milliseconds = game_.clock_.milliseconds() - start_;
        line.nodes = it.nodes;
        line.score = it.score;
        line.mateMoves = strongMateMoves(it.score);
        ChessPosition pos = game_.position();
        for (const StrongMove& m : it.line) {
            const std::optional<ChessMove> chess = chessMoveOf(pos, m);
            if (!chess) break;
            line.line.push_back(*chess);
            playChessMove(pos, *chess);
        }
        listener_.iterationDone(line);
    }

    void stop() { stopping_ = true; }

    void limit(std::int64_t millisecondsFromNow) {
        deadline_ = game_.clock_.milliseconds() + std::max<std::int64_t>(0, millisecondsFromNow);
    }

  private:
    // Hands the lines that have arrived to the listener, until one of them ends
    // the think: those after it are answered after the move.
    void poll() {
        while (!stopping_) {
            std::optional<std::string> line = game_.input_.readyLine();
            if (!line) break;
            listener_.lineWhileThinking(*line);
        }
        if (game_.input_.ended() && !endSeen_) {
            endSeen_ = true;
            listener_.inputEnded();
        }
    }

    EngineGame& game_;
    ThinkListener& listener_;
    std::int64_t start_ = 0;
    std::int64_t lastPoll_ = 0;
    std::int64_t deadline_ = -1;
    bool fixedTime_ = false;
    std::uint64_t nodeLimit_ = 0;
    bool stopping_ = false;
    bool endSeen_ = false;
};

Decision EngineGame::thinkStrong(const ThinkLimits& limits, ThinkListener& listener) {
    Decision decision;
    Position pos;
    setEnginePosition(current_, pos);
    pos.computerColor = current_.sideToMove;
    pos.opponentColor = otherColor(current_.sideToMove);

    StrongRequest request;
    request.maxDepth = limits.depth > 0 ? limits.depth : 64;
    request.halfmoveClock = current_.halfmoveClock;
    // The game's positions before this one, for the repetition test.
    ChessPosition replay = start_;
    for (const ChessMove& m : moves_) {
        request.history.push_back(strongKey(replay));
        playChessMove(replay, m);
    }

    StrongHooks hooks(*this, listener, limits);
    strongHooks_ = &hooks;
    thinking_ = true;
    const StrongResult result = strong_.think(pos, request, hooks);
    thinking_ = false;
    strongHooks_ = nullptr;

    decision.move = chessMoveOf(current_, result.best);
    if (decision.move) {
        ChessPosition after = current_;
        playChessMove(after, *decision.move);
        decision.ponder = chessMoveOf(after, result.ponder);
    }
    return decision;
}

void EngineGame::stopStrong() {
    strongHooks_->stop();
}

void EngineGame::limitStrong(std::int64_t millisecondsFromNow) {
    strongHooks_->limit(millisecondsFromNow);
}

}  // namespace vantrell
