// A shallow search on a position read from FEN text, as a test-suite problem
// gets one: whatever the position (nine queens, pawns on the last rank, a king in
// check from several sides), the search puts the position back as it found it
// and chooses one of the legal moves.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "board/position.h"
#include "fuzz_support.h"
#include "search/legality.h"
#include "search/search_tables.h"
#include "search/setup.h"
#include "search/think.h"

namespace {

using namespace vantrell;
using vantrell::fuzz::check;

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

    Position pos;
    setPieceValues(pos);
    if (!setUpFromFen(pos, t, text, nullptr)) return 0;
    std::array<Move, maxMovesPerPly> legal{};
    const int legalCount = listLegalMoves(pos, t.lists, pos.sideToMove, legal);
    if (legalCount == 0) return 0;

    const Position before = pos;
    t.limits.maxDepth = 2;
    searchPosition(pos, t, 1000);
    check(pos.board == before.board && pos.sideToMove == before.sideToMove,
          "the search did not put the position back");
    const Move best = t.search.rootBestMove;
    bool bestIsLegal = false;
    for (int i = 0; i < legalCount; ++i) bestIsLegal = bestIsLegal || legal[i] == best;
    check(bestIsLegal, "the search chose a move that is not legal");
    return 0;
}
