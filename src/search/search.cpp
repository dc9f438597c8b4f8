#include "search/search.h"

#include <cassert>

#include "eval/evaluate.h"
#include "search/attacks.h"
#include "search/movegen.h"
#include "search/order.h"
#include "search/pv.h"

namespace vantrell {

namespace {

// Marks the search as stopped so that every node unwinds at once.
void stopSearch(SearchTables& t) {
    SearchState& s = t.search;
    if (t.make.rootMoveNumber == 1) s.abortedOnFirstRootMove = true;
    s.stopThinking = true;
    s.searchAborted = true;
}

// Whether the think must stop now: time up, or while pondering the opponent's
// board line or the end of the game arriving.
bool timeToStop(SearchTables& t) {
    SearchState& s = t.search;
    if (!s.pondering) return s.elapsedSeconds + s.timeCredit >= s.thinkLimitSeconds;
    if (t.ponderWatch == nullptr) return false;
    const PonderSignal signal = t.ponderWatch->pollWhilePondering();
    if (signal == PonderSignal::Nothing) return false;
    s.pondering = false;
    if (signal == PonderSignal::GameEnded) s.gameEndedWhilePondering = true;
    return true;
}

// Keeps the root's new best move, its score and its line.
void recordRootBest(SearchTables& t, const Move& move, std::int32_t score) {
    SearchState& s = t.search;
    const PvTable& pv = t.pv;
    s.rootBestMove = move;
    s.rootScore = score;
    for (int j = 1; j <= maxPly; ++j) {
        s.bestLine[j] = pv.pvMove[j][1];
        s.bestLineNotation[j].assign(pv.pvText[j][1].view());
    }
    s.bestLineLength = static_cast<std::int16_t>(pv.pvLength[1] - 1);
}

// Whether the game has been repeating and the root move being searched repeats
// it once more, so that the line is scored as a draw.
bool rootMoveRepeatsGame(const SearchTables& t, Color rootSide) {
    const RepetitionInput& game = t.history;
    if (game.moveNumber <= 4) return false;
    const auto& recent = game.recentMoves;
    if (recent[1][White] != recent[3][White] || recent[2][White] != recent[4][White] ||
        recent[1][Black] != recent[3][Black] || recent[2][Black] != recent[4][Black]) {
        return false;
    }
    if (rootSide != White && recent[5][White] != recent[3][White]) return false;
    const int root = t.make.rootMoveNumber;
    if (root < 1 || root > maxMovesPerPly) return false;
    return coordText(t.lists.moveList[1][root]) == recent[3][rootSide];
}

// The static score of the node, from its side to move's view.
std::int32_t leafScore(Position& pos, SearchTables& t) {
    const bool draw = rootMoveRepeatsGame(t, t.make.saves[1].side);
    return evaluate(pos, t.lists.mobilityCount, draw, nullptr);
}
// The same from the part of the score that depends on the position alone.
std::int32_t leafScore(Position& pos, SearchTables& t, const PieceSets& pieces,
                       std::int32_t withoutMobility) {
    if (rootMoveRepeatsGame(t, t.make.saves[1].side)) return 0;
    return withoutMobility + mobilityScore(pos, pieces, t.lists.mobilityCount);
}

// Whether what the store kept for the position is what a fresh look finds.
[[maybe_unused]] bool keptAsFound(const Position& pos, const PieceSets& pieces, bool inCheck,
                                  std::int32_t withoutMobility) {
    AttackSets attacks;
    buildAttackSets(pieces, attacks);
    if (kingAttackedOnSets(pos, attacks, pos.sideToMove) != inCheck) return false;
    return inCheck || scoreWithoutMobility(pos, pieces, attacks) == withoutMobility;
}

std::int32_t searchNode(Position& pos, SearchTables& t, std::int32_t alpha, std::int32_t beta,
                        std::int32_t depth);

// Whether the sets that make and unmake kept are those the position gives.
[[maybe_unused]] bool piecesAsBuilt(const Position& pos, const PieceSets& kept) {
    PieceSets built;
    buildPieceSets(pos, built);
    return built == kept;
}

// Whether chess's rules draw the node: its position stood before, or the
// fifty-move rule has passed and its side is not mated (a side in check is
// searched on: its moves all lead to draws unless it has none).
bool drawnByRules(const Position& pos, SearchTables& t, int ply) {
    const DrawVerdict verdict = t.drawRules->verdict(ply, drawKey(pos, t.make.pieces));
    if (verdict == DrawVerdict::Repetition) return true;
    return verdict == DrawVerdict::FiftyMoves && !kingAttacked(pos, pos.sideToMove);
}

// How many moves of a node below the root are put in order one at a time before
// the rest of its list is sorted.
constexpr int movesBroughtForward = 3;

}  // namespace

std::int32_t timeStamp(SearchTables& t) {
    return t.clock == nullptr ? 0 : t.clock->hundredthsSinceMidnight();
}

std::int32_t secondsSinceThinkStart(SearchTables& t) {
    if (t.clock == nullptr) return 0;
    return secondsBetween(t.search.thinkStartHundredths, timeStamp(t));
}

std::int32_t search(Position& pos, SearchTables& t, std::int32_t alpha, std::int32_t beta,
                    std::int32_t depth) {
    buildPieceSets(pos, t.make.pieces);
    return searchNode(pos, t, alpha, beta, depth);
}

namespace {

// The search proper. The check tests look from the king outwards; the attack maps
// are built only for the evaluation of a leaf.
std::int32_t searchNode(Position& pos, SearchTables& t, std::int32_t alpha, std::int32_t beta,
                        std::int32_t depth) {
    SearchState& s = t.search;
    if (s.searchAborted) return alpha;
    const int ply = t.make.ply;
    t.pv.pvLength[ply] = static_cast<std::int16_t>(ply);
    s.elapsedSeconds = secondsSinceThinkStart(t);

    const Color me = pos.sideToMove;
    const Color opp = otherColor(me);
    // This side's double pushes of two plies ago can no longer be taken en passant.
    for (int f = 1; f <= 8; ++f) pos.doublePushed[me][f] = false;
    if (t.drawRules != nullptr && drawnByRules(pos, t, ply)) return 0;

    // The tables end at the last ply: a node there is scored as it stands.
    if (ply >= maxPly) return leafScore(pos, t);
    bool checked = false;
    if (depth <= 0) {
        // Out of depth: a leaf, unless its side is in check. A position met
        // before has its check test and score in the store; otherwise the sets
        // the evaluation reads answer the check test too. Make and unmake keep
        // the pieces' sets.
        const PieceSets& pieces = t.make.pieces;
        assert(piecesAsBuilt(pos, pieces));
        const EvalKey key = evalKey(pos, pieces);
        EvalCache::Entry& slot = t.evalCache.slotFor(key);
        std::int32_t withoutMobility = 0;
        if (slot.holds(key)) {
            checked = slot.inCheck();
            withoutMobility = slot.score;
            assert(keptAsFound(pos, pieces, checked, withoutMobility));
        } else {
            AttackSets attacks;
            buildAttackSets(pieces, attacks);
            checked = kingAttackedOnSets(pos, attacks, me);
            assert(checked == kingAttacked(pos, me));
            if (!checked) withoutMobility = scoreWithoutMobility(pos, pieces, attacks);
            EvalCache::keep(slot, key, checked, withoutMobility);
        }
        if (checked) ++depth;
        if (depth <= 0) {
            // A side in check is scored as it stands only when the search began
            // with no depth at all; the store has no score for it.
            if (checked) return leafScore(pos, t);
            return leafScore(pos, t, pieces, withoutMobility);
        }
    } else {
        checked = kingAttacked(pos, me);
        if (checked) ++depth;
    }

    generateMoves(pos, t.lists, ply, t.iterationDepth, checked);
    if (ply == 1) {
        t.make.rootMoveNumber = 1;
        s.rootMoveCount = t.lists.moveCount[1];
        s.rootLegalMoveFound = false;
    }
    // The root's list is kept from one iteration to the next: it is sorted whole.
    // Below it a node that cuts off early needs only its first moves in order, so
    // they are brought forward one by one, and the rest sorted when it is reached.
    MoveScores scores;
    bool sorted = ply == 1;
    if (sorted) {
        orderMoves(pos, t.lists, t.order, t.make, ply, ply);
    } else {
        scoreMoves(pos, t.lists, t.order, t.make, ply, ply, scores);
    }
    saveNode(pos, t.make, ply);
    t.make.previousLastMovedIndex = t.make.lastMovedIndex;

    bool anyLegal = false;
    int rootLegalMoves = 0;
    const int count = t.lists.moveCount[ply];
    for (int i = 1; i <= count; ++i) {
        if (!sorted) {
            if (i <= movesBroughtForward) {
                bringBestForward(t.lists, ply, scores, i);
            } else {
                sortScoredMoves(t.lists, ply, scores, i);
                sorted = true;
            }
        }
        const Move move = t.lists.moveList[ply][i];
        makeSearchMove(pos, t.make, t.lists, ply, move, i);
        // A move into a leaf: its entry in the store is fetched while the move is
        // tested.
        if (depth <= 1) t.evalCache.prefetch(evalKey(pos, t.make.pieces));
        if (kingAttackedAfterMove(pos, me, move, checked)) {
            unmakeSearchMove(pos, t.make, ply, move);
            continue;
        }
        ++s.nodeCount;
        anyLegal = true;
        if (ply == 1) {
            s.rootLegalMoveFound = true;
            if (t.observer != nullptr) t.observer->rootMoveStarted(move, ++rootLegalMoves);
        }

        const std::int32_t score = -searchNode(pos, t, -beta, -alpha, depth - 1);
        t.make.ply = ply;
        // Only a move that raises alpha is written down, and only its notation
        // needs to know whether it gives check.
        const bool raises = !s.searchAborted && score > alpha && score < beta;
        if (raises) s.givesCheck = kingAttacked(pos, opp);
        unmakeSearchMove(pos, t.make, ply, move);
        if (s.searchAborted) return alpha;

        if (score > alpha && score >= beta) {
            t.order.killerMove[ply] = move;
            if (ply != 1) {
                std::uint16_t& count16 =
                    t.order.historyCount[move.fromFile][move.fromRow][move.toFile][move.toRow];
                if (count16 < 0xFFFF) ++count16;
            }
            return beta;
        }
        if (raises) {
            // The notation looks through the list: it sees it in its final order.
            if (!sorted) {
                sortScoredMoves(t.lists, ply, scores, i + 1);
                sorted = true;
            }
            alpha = score;
            const std::string text = notationAtPly(pos.board, t.lists, ply, s.givesCheck, move);
            updatePv(t.pv, ply, move, text);
            if (ply == 1) recordRootBest(t, move, score);
        }
    }

    if (!anyLegal) return checked ? -mateScore + ply : 0;
    // The first iteration always finishes, so that a think has a move to play even
    // without time: below its root only nodes extended for check are interior, and
    // they leave the clock to the root.
    const bool firstIterationBelowRoot = t.iterationDepth == 1 && ply > 1 && !s.pondering;
    if (!firstIterationBelowRoot && timeToStop(t)) stopSearch(t);
    return alpha;
}

}  // namespace

}  // namespace vantrell
