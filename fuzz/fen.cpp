// A position read from FEN text, then every generated move made and taken back,
// the legal moves named in short notation and read back, and the evaluation.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "board/notation.h"
#include "board/position.h"
#include "book/move_text.h"
#include "eval/evaluate.h"
#include "fuzz_support.h"
#include "search/attacks.h"
#include "search/legality.h"
#include "search/makemove.h"
#include "search/movegen.h"
#include "search/search_tables.h"
#include "search/setup.h"

namespace {

using namespace vantrell;
using vantrell::fuzz::check;

// Compares named fields, not the whole struct, so a field added to Position is covered by the make
// and unmake check only once it is listed here.
bool samePosition(const Position& a, const Position& b) {
    return a.board == b.board && a.sideToMove == b.sideToMove && a.kingMoved == b.kingMoved &&
           a.queenRookMoved == b.queenRookMoved && a.kingRookMoved == b.kingRookMoved &&
           a.hasCastled == b.hasCastled && a.pieceCount == b.pieceCount &&
           a.pieceSquare == b.pieceSquare && a.pieceCaptured == b.pieceCaptured &&
           a.squareIndex == b.squareIndex && a.kingFile == b.kingFile && a.kingRow == b.kingRow &&
           a.nonPawnMaterial == b.nonPawnMaterial && a.pawnsOnFile == b.pawnsOnFile;
}

// File and row of the start, then of the target, as in "e2e4": four characters and no promotion
// piece.
std::string coordinates(const Move& m) {
    return {fileLetter(m.fromFile), rankDigit(m.fromRow), fileLetter(m.toFile), rankDigit(m.toRow)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 256) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static const auto tables = std::make_unique<SearchTables>();
    SearchTables& t = *tables;
    t = SearchTables{};  // nothing carried over from the last input

    Position pos;
    setPieceValues(pos);
    std::string error;
    if (!readFen(text, pos, t, &error)) {
        check(!error.empty(), "a refused FEN comes with a reason");
        return 0;
    }
    std::string why;
    check(positionIsConsistent(pos, &why), "the loaded position is inconsistent:", why);

    // Every generated move made and taken back leaves the position as it was.
    const Color me = pos.sideToMove;
    // Worked out once and used again for the second generation further down, which holds because
    // every move made in between is taken back.
    const bool checked = kingAttacked(pos, me);
    // Only the mover's own flags are cleared; the other side's stay as readFen left them.
    pos.doublePushed[me].fill(false);
    generateMoves(pos, t.lists, 1, t.iterationDepth, checked);
    // The node is saved once for the whole loop, under the same ply 1 that each unmake is given,
    // so every pass has to begin from exactly this position.
    saveNode(pos, t.make, 1);
    const Position before = pos;
    const int count = t.lists.moveCount[1];
    // Has to come before the loop, which trusts count as its bound when it indexes the list.
    check(count <= maxMovesPerPly, "more moves than a list holds");
    // The ply's moves are counted from 1, and makeSearchMove gets the index as well as the move.
    for (int i = 1; i <= count; ++i) {
        // A copy, so the unmake gets the very move that was made even if the lists, which
        // makeSearchMove also receives, change meanwhile.
        const Move move = t.lists.moveList[1][i];
        check(onBoard(move.fromFile, move.fromRow) && onBoard(move.toFile, move.toRow),
              "a generated move leaves the board:", coordinates(move));
        makeSearchMove(pos, t.make, t.lists, 1, move, i);
        check(positionIsConsistent(pos, &why), "inconsistent after making", coordinates(move));
        (void)kingAttackedAfterMove(pos, me, move, checked);
        // The attack test above runs while the move is still on the board and its answer is
        // dropped; if it disturbed a compared field, the comparison after this unmake would show
        // it.
        unmakeSearchMove(pos, t.make, 1, move);
        check(samePosition(pos, before),
              "make and unmake changed the position:", coordinates(move));
    }

    // The evaluation of the position as the search sees it.
    const std::int32_t score = evaluate(pos, t.lists.mobilityCount, false);
    // Bounds both signs: 999999 and -999999 pass, 1000000 does not.
    check(std::abs(score) < 1000000, "an evaluation out of all proportion");

    // Each legal move, named as the game names it, reads back as itself.
    std::array<Move, maxMovesPerPly> legal{};
    const int legalCount = listLegalMoves(pos, t.lists, me, legal);
    // Cut to the filled entries, so that the blank moves in the rest of the array are never
    // offered as matches.
    const std::span<const Move> legalMoves(legal.data(), static_cast<std::size_t>(legalCount));
    // listLegalMoves was handed the same lists, so ply 1 is filled again here for moveNotation,
    // which reads it below.
    generateMoves(pos, t.lists, 1, t.iterationDepth, checked);
    for (const Move& move : legalMoves) {
        const std::string coords = coordinates(move);
        const MoveTextResult byCoords = matchMoveText(pos.board, me, legalMoves, coords);
        check(byCoords.match == MoveTextMatch::Found && byCoords.move == move,
              "coordinates do not read back:", coords);

        // Built against all the generated moves of ply 1, but read back below against the legal
        // ones only.
        const std::string notation =
            moveNotation(pos.board, movesAt(t.lists, 1), Empty, false, move);
        check(!notation.empty() && notation.size() <= 7,
              "a notation of the wrong length:", notation);
        const MoveTextResult byName = matchMoveText(pos.board, me, legalMoves, notation);
        // An ambiguous answer is accepted here, unlike for coordinates; no match at all, or a
        // match with a different move, still fails.
        check(byName.match == MoveTextMatch::Ambiguous ||
                  (byName.match == MoveTextMatch::Found && byName.move == move),
              "a notation does not name its move:", notation + " for " + coords);
    }

    return 0;
}
