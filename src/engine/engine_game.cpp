#include "engine/engine_game.h"

#include <algorithm>

#include "board/error_text.h"
#include "board/notation.h"
#include "search/perft.h"
#include "search/pv.h"
#include "search/setup.h"
#include "search/think.h"
#include "search/think_hooks.h"
#include "search/think_text.h"

namespace vantrell {

namespace {

// The think is given this many seconds, more than any game lasts: the engine's
// own clock ends it (its limit, the GUI's stop) by running ahead of it.
constexpr std::int32_t openEndedSeconds = 20000;
// How far the clock the search reads runs ahead once the think must end.
constexpr std::int32_t stopJumpHundredths = (openEndedSeconds + 1000) * 100;
// How often the GUI's lines are looked at while thinking.
constexpr std::int64_t pollMilliseconds = 5;
// How often a long think tells where it stands.
constexpr std::int64_t progressMilliseconds = 1000;
// The search asks the time at every node; the clock is read at one in this many.
constexpr std::uint64_t nodesPerClockRead = 16;

// A book answer worth trying: four characters, not a comment or a move number.
bool usableBookText(const std::string& text) {
    if (text.size() != 4) return false;
    return text[0] != '.' && !(text[0] >= '1' && text[0] <= '9');
}

// The engine fits a position with at most sixteen pieces a side (chess's own
// most); its piece list holds no more.
bool tooManyPieces(const ChessPosition& pos) {
    int count[3] = {0, 0, 0};
    for (int f = 1; f <= 8; ++f) {
        for (int r = 1; r <= 8; ++r) ++count[pieceColor(pos.board[f][r])];
    }
    return count[White] > 16 || count[Black] > 16;
}

}  // namespace

bool readEnginePosition(std::string_view fen, ChessPosition& out, std::string* error) {
    ChessPosition pos;
    if (!readFen(fen, pos, error)) return false;
    if (tooManyPieces(pos)) {
        setError(error, "more than sixteen pieces of one side");
        return false;
    }
    out = pos;
    return true;
}

// The search's clock and observer for one think. The search reads the clock at
// every node: that is where the GUI's lines are looked at, where the deepest ply
// is noted, and where a think that must end is ended, by a clock that jumps past
// the think's seconds.
class ThinkHooks final : public Clock, public ThinkObserver {
  public:
    ThinkHooks(EngineGame& game, ThinkListener& listener, const ThinkLimits& limits, int moveCount)
        : game_(game), listener_(listener), moveCount_(moveCount) {
        start_ = game.clock_.milliseconds();
        now_ = start_;
        lastPoll_ = start_;
        lastProgress_ = start_;
        if (limits.milliseconds >= 0) deadline_ = start_ + limits.milliseconds;
        nodeLimit_ = limits.nodes;
    }

    std::int32_t hundredthsSinceMidnight() override {
        const int ply = game_.tables_->make.ply;
        if (ply - 1 > deepest_) deepest_ = ply - 1;
        // The time itself is read at one node in so many: well under a
        // millisecond apart, and the search runs the faster for it.
        if (reads_++ % nodesPerClockRead == 0) look();
        std::int64_t hundredths = (now_ - start_) / 10;
        if (stopping_) hundredths += stopJumpHundredths;
        return static_cast<std::int32_t>(hundredths % hundredthsPerDay);
    }

    // Reads the time, ends the think at its limit and looks at the GUI's lines.
    void look() {
        now_ = game_.clock_.milliseconds();
        const std::int64_t now = now_;
        if (!stopping_) {
            if ((deadline_ >= 0 && now >= deadline_) ||
                (nodeLimit_ > 0 && nodesSoFar() >= nodeLimit_)) {
                stop();
            } else if (now - lastPoll_ >= pollMilliseconds) {
                lastPoll_ = now;
                poll();
            }
            if (now - lastProgress_ >= progressMilliseconds) {
                lastProgress_ = now;
                listener_.progress(nodesSoFar(), now - start_);
            }
        }
    }

    std::uint64_t nodesSoFar() const { return nodes_ + game_.tables_->search.nodeCount; }

    ThinkProgress progress() const {
        ThinkProgress p;
        p.milliseconds = now_ - start_;
        p.nodes = nodesSoFar();
        p.depth = game_.tables_->iterationDepth;
        p.moveNumber = moveNumber_;
        p.moveCount = moveCount_;
        return p;
    }

    void rootMoveStarted(const Move& move, int number) override {
        moveNumber_ = number;
        // The move stands on the board: a promotion shows its piece there.
        ChessMove chess{move, NoKind};
        const PieceCode placed = game_.pos_.board[move.toFile][move.toRow];
        const PieceCode before = game_.current_.board[move.fromFile][move.fromRow];
        if (pieceKind(before) == Pawn && pieceKind(placed) != Pawn) {
            chess.promotion = pieceKind(placed);
        }
        listener_.rootMoveStarted(chess, number, game_.tables_->iterationDepth, now_ - start_);
    }

    void iterationDone(const IterationReport& report) override {
        nodes_ += report.nodes;
        // An iteration stopped in its first root move has nothing new: its line
        // is the last one's.
        const SearchState& s = game_.tables_->search;
        if (s.searchAborted && s.abortedOnFirstRootMove) return;
        IterationLine line;
        line.depth = report.depth;
        line.selectiveDepth = std::max(deepest_, report.depth);
        line.milliseconds = game_.clock_.milliseconds() - start_;
        line.nodes = nodes_;
        line.score = report.score;
        line.mateMoves = mateMoves(report.score);
        line.line = game_.searchLine(game_.tables_->search.searchAborted);
        deepest_ = 0;
        listener_.iterationDone(line);
    }

    void stop() {
        if (stopping_) return;
        stopping_ = true;
        // The iteration under way is cut short and no other starts.
        SearchTables& t = *game_.tables_;
        t.limits.maxDepth = static_cast<std::int16_t>(std::max(1, t.iterationDepth));
    }

    void limit(std::int64_t millisecondsFromNow) {
        deadline_ = game_.clock_.milliseconds() + std::max<std::int64_t>(0, millisecondsFromNow);
    }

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

  private:
    EngineGame& game_;
    ThinkListener& listener_;
    std::int64_t start_ = 0;
    std::int64_t now_ = 0;  // the time last read
    std::uint64_t reads_ = 0;
    std::int64_t lastPoll_ = 0;
    std::int64_t lastProgress_ = 0;
    int moveCount_ = 0;
    int moveNumber_ = 0;
    std::int64_t deadline_ = -1;
    std::uint64_t nodeLimit_ = 0;
    bool stopping_ = false;
    bool endSeen_ = false;
    int deepest_ = 0;
    std::uint64_t nodes_ = 0;
};

EngineGame::EngineGame(LineInput& input, MillisecondClock& clock, RandomNumbers& random)
    : input_(input), clock_(clock), random_(random) {
    newGame();
}

EngineGame::~EngineGame() = default;

void EngineGame::clearTables() {
    // The tables a think is using stay; the strong search's table may be emptied
    // under it (its moves are only ever taken from the moves generated).
    if (!thinking_) tables_ = std::make_unique<SearchTables>();
    strong_.clearHash();
}

void EngineGame::newGame() {
    clearTables();
    resetBookState(book_);
    bookLeft_ = true;
    start_ = standardStart();
    setGame(start_, {});
}

std::string EngineGame::positionKey(const ChessPosition& pos) {
    std::string fen = fenText(pos);
    // Without the two clocks.
    for (int i = 0; i < 2; ++i) fen.resize(fen.rfind(' '));
    return fen;
}

void EngineGame::setGame(const ChessPosition& start, const std::vector<ChessMove>& moves) {
    const bool goesOn = positionKey(start) == positionKey(start_) &&
                        start.fullmoveNumber == start_.fullmoveNumber &&
                        moves.size() >= moves_.size() &&
                        std::equal(moves_.begin(), moves_.end(), moves.begin());
    if (!goesOn) {
        resetBookState(book_);
        bookLeft_ = true;
    }
    start_ = start;
    current_ = start;
    standardStart_ = positionKey(start) == positionKey(standardStart());
    moves_.clear();
    keys_.assign(1, positionKey(start));
    game_ = GameState{};
    game_.nonStandardStart = !standardStart_;
    for (const ChessMove& m : moves) playMove(m);
}

void EngineGame::rememberPlayed(const ChessMove& move, Color side) {
    rememberMove(game_, move.move, side);
    if (side == Black) ++game_.moveNumber;
}

void EngineGame::playMove(const ChessMove& move) {
    const Color side = current_.sideToMove;
    playChessMove(current_, move);
    moves_.push_back(move);
    keys_.push_back(positionKey(current_));
    rememberPlayed(move, side);
}

bool EngineGame::undoMove() {
    if (moves_.empty()) return false;
    std::vector<ChessMove> earlier = moves_;
    earlier.pop_back();
    const bool bookWasLeft = bookLeft_;
    const BookState book = book_;
    setGame(start_, earlier);
    book_ = book;
    bookLeft_ = bookWasLeft;
    return true;
}

int EngineGame::timesPositionStood() const {
    return static_cast<int>(std::count(keys_.begin(), keys_.end(), keys_.back()));
}

std::vector<DrawKey> EngineGame::drawKeysSinceReset() const {
    std::vector<DrawKey> keys;
    ChessPosition chess = start_;
    Position pos;
    PieceSets pieces;
    const auto keep = [&] {
        if (chess.halfmoveClock == 0) keys.clear();
        setEnginePosition(chess, pos);
        buildPieceSets(pos, pieces);
        keys.push_back(drawKey(pos, pieces));
    };
    keep();
    for (const ChessMove& m : moves_) {
        playChessMove(chess, m);
        keep();
    }
    return keys;
}

std::optional<ChessMove> EngineGame::chessMoveFor(const ChessPosition& pos, const Move& move,
                                                  std::string_view notation) {
    if (move.isNull() || !onBoard(move.fromFile, move.fromRow) ||
        !onBoard(move.toFile, move.toRow)) {
        return std::nullopt;
    }
    std::string text = coordText(move).str();
    if (isPromotion(pos.board[move.fromFile][move.fromRow], move.toRow)) {
        const PieceKind named = promotionNamed(notation);
        text += static_cast<char>(pieceLetter(makePiece(named == NoKind ? Queen : named, Black)));
    }
    return readUciMove(pos, text);
}

std::vector<ChessMove> EngineGame::searchLine(bool aborted) const {
    const SearchTables& t = *tables_;
    const SearchState& s = t.search;
    const int length = aborted ? s.bestLineLength : rootLineLength(t.pv);
    std::vector<ChessMove> line;
    ChessPosition pos = current_;
    for (int i = 1; i <= length && i <= maxPly; ++i) {
        const Move move = aborted ? s.bestLine[i] : t.pv.pvMove[i][1];
        const std::string_view text =
            aborted ? s.bestLineNotation[i].view() : t.pv.pvText[i][1].view();
        const std::optional<ChessMove> chess = chessMoveFor(pos, move, text);
        if (!chess) break;
        line.push_back(*chess);
        playChessMove(pos, *chess);
    }
    return line;
}

std::optional<ChessMove> EngineGame::bookMove() {
    if (!useBook || !standardStart_ || !bookLeft_) return std::nullopt;
    const std::string text = bookLookup(book_, game_, current_.sideToMove, random_);
    std::optional<ChessMove> move;
    if (usableBookText(text)) move = readUciMove(current_, text);
    // Once the book has no answer, the game is out of it for good.
    if (!move) bookLeft_ = false;
    return move;
}

Decision EngineGame::think(const ThinkLimits& limits, ThinkListener& listener) {
    Decision decision;
    const std::vector<ChessMove> legal = chessLegalMoves(current_);
    if (legal.empty()) return decision;
    if (const std::optional<ChessMove> book = limits.analysis ? std::nullopt : bookMove()) {
        decision.move = book;
        decision.fromBook = true;
        return decision;
    }
    if (style == EngineStyle::Strong) {
        decision = thinkStrong(limits, listener);
        if (!decision.move) decision.move = legal.front();
        return decision;
    }

    SearchTables& t = *tables_;
    setEnginePosition(current_, pos_);
    pos_.computerColor = current_.sideToMove;
    pos_.opponentColor = otherColor(current_.sideToMove);
    t.limits.maxDepth = static_cast<std::int16_t>(
        limits.depth > 0 ? std::min(limits.depth, static_cast<int>(maxPly)) : maxPly);
    t.limits.keepFirstIterationTime = false;
    t.history.moveNumber = game_.moveNumber;
    t.history.recentMoves = game_.recentMoves;
    t.search.pondering = false;
    t.think.fromPondering = false;
    // In a GUI's game chess's rules decide: repetitions and the fifty-move rule
    // are draws in the search too.
    draws_.setGame(drawKeysSinceReset(), current_.halfmoveClock);
    t.drawRules = &draws_;

    hooks_ = std::make_unique<ThinkHooks>(*this, listener, limits, static_cast<int>(legal.size()));
    t.clock = hooks_.get();
    t.observer = hooks_.get();
    t.ponderWatch = nullptr;
    thinking_ = true;
    ThinkRequest request;
    request.thinkLimitSeconds = openEndedSeconds;
    const ThinkOutcome outcome = vantrell::think(pos_, t, request);
    thinking_ = false;
    t.clock = nullptr;
    t.observer = nullptr;

    if (outcome == ThinkOutcome::Decided) {
        decision.move = chessMoveFor(current_, t.search.rootBestMove, t.pv.pvText[1][1].view());
        const std::vector<ChessMove> line = searchLine(t.think.lineAborted);
        if (decision.move && line.size() >= 2 && line[0] == *decision.move) {
            decision.ponder = line[1];
        }
    }
    // The search found no move the rules allow (it cannot happen with a legal
    // position): the first legal move rather than none at all.
    if (!decision.move) decision.move = legal.front();
    return decision;
}

std::vector<std::pair<std::string, std::uint64_t>> EngineGame::perftDivide(int depth) const {
    struct Walker {
        Position pos;
        SearchTables tables;
        RootMoveCounts counts;
    };
    auto walker = std::make_unique<Walker>();
    std::vector<std::pair<std::string, std::uint64_t>> out;
    std::string fields = fenText(current_);
    fields.resize(fields.rfind(' ', fields.rfind(' ') - 1));  // the first four fields
    if (!readFen(fields, walker->pos, walker->tables, nullptr)) return out;
    const int n =
        vantrell::perftDivide(walker->pos, walker->tables,
                              std::clamp(depth, 1, static_cast<int>(maxPly)), walker->counts);
    for (int i = 0; i < n; ++i) {
        const RootMoveCount& c = walker->counts[static_cast<std::size_t>(i)];
        std::string text = coordText(c.move).str();
        if (c.promotion != Empty) {
            text += static_cast<char>(pieceLetter(makePiece(pieceKind(c.promotion), Black)));
        }
        out.emplace_back(text, c.nodes);
    }
    return out;
}

ThinkProgress EngineGame::progress() const {
    if (strongHooks_ != nullptr) return ThinkProgress{};
    return thinking_ && hooks_ ? hooks_->progress() : ThinkProgress{};
}

void EngineGame::stopThinking() {
    if (thinking_ && strongHooks_ != nullptr) {
        stopStrong();
        return;
    }
    if (thinking_ && hooks_) hooks_->stop();
}

void EngineGame::limitThinking(std::int64_t millisecondsFromNow) {
    if (thinking_ && strongHooks_ != nullptr) {
        limitStrong(millisecondsFromNow);
        return;
    }
    if (thinking_ && hooks_) hooks_->limit(millisecondsFromNow);
}

}  // namespace vantrell
