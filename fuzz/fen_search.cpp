// A search on a position read from FEN text, as a test-suite problem gets one:
// whatever the position (nine queens, pawns on the last rank, a king in check
// from several sides), the search puts the position back as it found it and
// chooses one of the legal moves. A board the FEN reader refuses (a king missing,
// the kings side by side, the side not to move in check) is handed to the
// engine as it stands too, as a caller past the readers could: it must end at
// once without a move. Every search has a time limit on a clock that moves a
// hundredth of a second at each look.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "board/chess_rules.h"
#include "board/position.h"
#include "fuzz_support.h"
#include "search/legality.h"
#include "search/search_tables.h"
#include "search/setup.h"
#include "search/think.h"
#include "search/think_hooks.h"

namespace {

using namespace vantrell;
using vantrell::fuzz::check;

class TickingClock final : public Clock {
  public:
    std::int32_t hundredthsSinceMidnight() override { return ticks_++ % hundredthsPerDay; }

  private:
    std::int32_t ticks_ = 0;
};

// The board field as it stands, any number of kings, at most 32 pieces; the side
// to move from the next field; no castling, no en passant.
bool readAnyBoard(std::string_view text, Position& pos) {
    for (auto& file : pos.board) file.fill(Empty);
    int row = 1;
    int file = 1;
    int pieces = 0;
    std::size_t at = 0;
    for (; at < text.size() && text[at] != ' '; ++at) {
        const char c = text[at];
        if (c == '/') {
            if (++row > 8) return false;
            file = 1;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
        } else if (const std::size_t code = pieceLetters.find(c);
                   code != std::string_view::npos && code != 0) {
            if (file > 8 || ++pieces > 32) return false;
            pos.board[file++][row] = static_cast<PieceCode>(code);
        } else {
            return false;
        }
    }
    pos.sideToMove = at + 1 < text.size() && text[at + 1] == 'b' ? Black : White;
    for (ColorFlags* flags :
         {&pos.kingMoved, &pos.queenRookMoved, &pos.kingRookMoved, &pos.hasCastled}) {
        flags->fill(1);
    }
    pos.computerColor = pos.sideToMove;
    pos.opponentColor = otherColor(pos.sideToMove);
    buildPieceList(pos);
    countPawnsOnFiles(pos);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 256) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static const auto tables = std::make_unique<SearchTables>();
    SearchTables& t = *tables;
    // Every input starts afresh but for the evaluation's store, which answers
    // only for the very positions it was filled with (and is checked against a
    // fresh evaluation in this build).
    EvalCache store = std::move(t.evalCache);
    *tables = SearchTables{};
    t.evalCache = std::move(store);
    TickingClock clock;
    t.clock = &clock;

    Position pos;
    setPieceValues(pos);
    if (!readFen(text, pos, t, nullptr)) {
        if (!readAnyBoard(text, pos)) return 0;
        if (positionIsPossible(pos.board, pos.sideToMove, nullptr)) return 0;
        const Position before = pos;
        t.limits.maxDepth = 3;
        searchPosition(pos, t, 2);
        check(pos.board == before.board, "the search changed an impossible position");
        check(t.search.rootBestMove.isNull(), "a move chosen in an impossible position");
        ThinkRequest request;
        request.thinkLimitSeconds = 2;
        check(think(pos, t, request) == ThinkOutcome::NoMove,
              "a think on an impossible position found a move");
        return 0;
    }
    std::array<Move, maxMovesPerPly> legal{};
    const int legalCount = listLegalMoves(pos, t.lists, pos.sideToMove, legal);
    if (legalCount == 0) return 0;

    const Position before = pos;
    t.limits.maxDepth = 3;
    searchPosition(pos, t, 2);
    check(pos.board == before.board && pos.sideToMove == before.sideToMove,
          "the search did not put the position back");
    const Move best = t.search.rootBestMove;
    bool bestIsLegal = false;
    for (int i = 0; i < legalCount; ++i) bestIsLegal = bestIsLegal || legal[i] == best;
    check(bestIsLegal, "the search chose a move that is not legal");
    return 0;
}
