// The game a chess GUI plays with the engine: the position under chess's rules
// as the GUI's moves make it, and the engine thinking on it with its own book,
// search and evaluation, exactly as the program does in its games.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/chess_rules.h"
#include "board/position.h"
#include "board/random_numbers.h"
#include "book/book.h"
#include "engine/engine_io.h"
#include "search/search_tables.h"
#include "search/strong/strong_search.h"

namespace vantrell {

// What one think may take.
struct ThinkLimits {
    std::int64_t milliseconds = -1;  // below 0: no time limit
    int depth = 0;                   // 0: no limit but the engine's own deepest
    std::uint64_t nodes = 0;         // 0: no limit; else the think ends at about so many
    // Analysis (go infinite, xboard's analyze): the search's own view, no book move.
    bool analysis = false;
    // The time is a fixed time for the move (UCI movetime, xboard st), not a share
    // of a clock: the strong search may start an iteration until it ends.
    bool fixedTime = false;
};

// One iteration of the search, converted to chess moves.
struct IterationLine {
    int depth = 0;
    int selectiveDepth = 0;  // the deepest ply the iteration reached, checks extended
    std::int64_t milliseconds = 0;
    std::uint64_t nodes = 0;      // of the whole think so far
    std::int32_t score = 0;       // centipawns, for the side to move
    std::int64_t mateMoves = 0;   // mates in n (n > 0), is mated in -n, or 0
    std::vector<ChessMove> line;  // from the position thought on
};

class ThinkListener {
  public:
    virtual ~ThinkListener() = default;
    virtual void iterationDone(const IterationLine& line) = 0;
    // A line the GUI sent while the engine thinks; answering it may stop the think
    // or give it a time limit.
    virtual void lineWhileThinking(const std::string& line) = 0;
    // The input ended while the engine thinks.
    virtual void inputEnded() = 0;
    // A root move starts: the number-th of the iteration at depth, ms into the think.
    virtual void rootMoveStarted(const ChessMove& /*move*/, int /*number*/, int /*depth*/,
                                 std::int64_t /*ms*/) {}
    // Once a second of thinking: the nodes so far and the time.
    virtual void progress(std::uint64_t /*nodes*/, std::int64_t /*ms*/) {}
};

// Where a think stands, for a GUI that asks.
struct ThinkProgress {
    std::int64_t milliseconds = 0;
    std::uint64_t nodes = 0;
    int depth = 0;
    int moveNumber = 0;  // the root move being searched, 1 for the first
    int moveCount = 0;   // the legal moves at the root
};

struct Decision {
    std::optional<ChessMove> move;    // nothing: the side to move has no legal move
    std::optional<ChessMove> ponder;  // the reply the engine's line expects
    bool fromBook = false;
};

// Reads a FEN position the engine can play from: false with the reason when it
// is not one.
bool readEnginePosition(std::string_view fen, ChessPosition& out, std::string* error);

// How the search reaches the engine's clock and the GUI's lines while it thinks.
class ThinkHooks;
class StrongHooks;

// How the engine searches: the program's own search (Classic), or the strong
// search beside it.
enum class EngineStyle { Classic, Strong };

class EngineGame {
  public:
    EngineGame(LineInput& input, MillisecondClock& clock, RandomNumbers& random);
    ~EngineGame();
    EngineGame(const EngineGame&) = delete;
    EngineGame& operator=(const EngineGame&) = delete;

    // A new game from the standard array: fresh tables, the book from its start.
    void newGame();
    // Forgets what the search learnt (history, killers, the saved line, the
    // store of leaf scores); the game stands.
    void clearTables();
    // The game from start with these moves played (each must be legal). A game
    // that does not go on from the one in hand starts the book afresh.
    void setGame(const ChessPosition& start, const std::vector<ChessMove>& moves);
    // Plays a legal move.
    void playMove(const ChessMove& move);
    // Takes the last move back; false when there is none.
    bool undoMove();

    const ChessPosition& position() const { return current_; }
    const ChessPosition& start() const { return start_; }
    const std::vector<ChessMove>& moves() const { return moves_; }
    // How many times the position now on the board has stood in this game
    // (the same pieces, side to move, castling rights and en-passant file).
    int timesPositionStood() const;

    // Whether the program's opening book answers while the game is in it.
    bool useBook = true;
    // The search the engine thinks with.
    EngineStyle style = EngineStyle::Classic;
    // The strong search's own tables (its transposition table's size, Clear Hash).
    StrongSearch& strongSearch() { return strong_; }
    // Where the book files are looked for (the tests set a folder).
    BookState& book() { return book_; }
    // The book's state, to be put back after a think on a move not played.
    struct BookMark {
        BookState book;
        bool left = true;
    };
    BookMark bookMark() const { return {book_, bookLeft_}; }
    void restoreBook(const BookMark& mark) {
        book_ = mark.book;
        bookLeft_ = mark.left;
    }

    // Decides the move for the side to move: the book's, or the search's within
    // the limits. Lines that arrive meanwhile go to the listener.
    Decision think(const ThinkLimits& limits, ThinkListener& listener);
    // From the listener, while thinking: stop at once (the best move so far is
    // played), or end the think this many milliseconds from now.
    void stopThinking();
    void limitThinking(std::int64_t millisecondsFromNow);
    bool thinking() const { return thinking_; }
    // Where the think under way stands (all 0 when none is).
    ThinkProgress progress() const;

    // The leaves depth plies (1 to 20) below the position, as the engine's own
    // move generation, make and unmake walk them, split by root move (in long
    // algebraic, in generation order).
    std::vector<std::pair<std::string, std::uint64_t>> perftDivide(int depth) const;

  private:
    friend class ThinkHooks;
    friend class StrongHooks;
    // The strong search's think on the current position.
    Decision thinkStrong(const ThinkLimits& limits, ThinkListener& listener);
    void stopStrong();
    void limitStrong(std::int64_t millisecondsFromNow);
    // The legal chess move a search move and its notation stand for.
    static std::optional<ChessMove> chessMoveFor(const ChessPosition& pos, const Move& move,
                                                 std::string_view notation);
    // The line of the iteration just reported (or the decision's), as chess moves.
    std::vector<ChessMove> searchLine(bool aborted) const;
    std::optional<ChessMove> bookMove();
    void rememberPlayed(const ChessMove& move, Color side);
    static std::string positionKey(const ChessPosition& pos);
    // The game's positions since its last capture or pawn move, as the search's
    // repetition rule sees them, the current one last.
    std::vector<DrawKey> drawKeysSinceReset() const;

    LineInput& input_;
    MillisecondClock& clock_;
    RandomNumbers& random_;

    ChessPosition start_;
    ChessPosition current_;
    std::vector<ChessMove> moves_;
    std::vector<std::string> keys_;  // the position after each move, the start first
    bool standardStart_ = true;
    bool bookLeft_ = true;  // the book has not failed this game yet
    BookState book_;
    GameState game_;

    Position pos_;
    std::unique_ptr<SearchTables> tables_;
    std::unique_ptr<ThinkHooks> hooks_;
    DrawRules draws_;
    StrongSearch strong_;
    StrongHooks* strongHooks_ = nullptr;  // while the strong search thinks
    bool thinking_ = false;
};

}  // namespace vantrell
