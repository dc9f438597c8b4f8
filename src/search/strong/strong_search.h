// The engine's second way of searching, for chess GUIs that want it strong: a
// principal-variation search with a transposition table, a capture search at the
// leaves, null-move pruning, late-move reductions and check extensions, on the
// same board, move generation, make and unmake and evaluation as the program's
// own search. Repeated positions and the fifty-move rule score as draws. It keeps
// its own tables; the program's own search is untouched by it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "board/chess_rules.h"
#include "board/position.h"

namespace vantrell {

// A move with the piece a pawn becomes on the last row (NoKind for other moves).
struct StrongMove {
    Move move{};
    PieceKind promotion = NoKind;

    friend constexpr bool operator==(const StrongMove&, const StrongMove&) = default;
    constexpr bool isNull() const { return move.isNull(); }
};

// A score this far from 0 or beyond is a mate: mateValue - n is a mate in n plies.
constexpr std::int32_t strongMateValue = 1000000;
constexpr std::int32_t strongMateBound = strongMateValue - 1000;

// One finished iteration.
struct StrongIteration {
    int depth = 0;
    int selectiveDepth = 0;
    std::uint64_t nodes = 0;
    std::int32_t score = 0;  // centipawns for the side to move, or a mate score
    std::vector<StrongMove> line;
};

// Moves to go to a mate (positive: the side to move mates), 0 for no mate.
int strongMateMoves(std::int32_t score);

// How the search meets its caller: asked, every so many nodes, whether to stop;
// asked before each new iteration whether there is time for it; told each
// finished iteration.
class StrongWatch {
  public:
    virtual ~StrongWatch() = default;
    virtual bool timeToStop(std::uint64_t nodes) = 0;
    virtual bool mayStartIteration(int depth) = 0;
    virtual void iterationDone(const StrongIteration& iteration) = 0;
};

struct StrongRequest {
    int maxDepth = 64;
    // The keys (strongKey) of the game's positions before the one searched, oldest
    // first; only those since the last capture or pawn move matter.
    std::vector<std::uint64_t> history;
    // Half-moves since the last capture or pawn move, as the game counts them.
    int halfmoveClock = 0;
};

struct StrongResult {
    StrongMove best;  // null when the side to move has no legal move
    StrongMove ponder;
    std::int32_t score = 0;
    int depth = 0;
    std::uint64_t nodes = 0;
};

// The key of a position for the table and the repetition test: the pieces, the
// side to move, the castling rights still usable and an en-passant capture that
// can be made. The same position gives the same key in both forms.
std::uint64_t strongKey(const ChessPosition& pos);
std::uint64_t strongKey(const Position& pos);

class StrongSearch {
  public:
    StrongSearch();
    ~StrongSearch();
    StrongSearch(const StrongSearch&) = delete;
    StrongSearch& operator=(const StrongSearch&) = delete;

    // The size of the transposition table in megabytes (1 to 4096), taken (and
    // the table emptied) at the next think.
    void setHashMegabytes(int megabytes);
    int hashMegabytes() const;
    // Forgets every position the table holds and what the ordering learnt.
    void clearHash();

    // Searches the position (its side to move moves) until the watch stops it or
    // the depth is reached. The position is left as it was given.
    StrongResult think(const Position& root, const StrongRequest& request, StrongWatch& watch);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vantrell
