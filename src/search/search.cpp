#include "search/search.h"

#include "board/notation.h"
#include "eval/evaluate.h"
#include "search/attacks.h"
#include "search/engine.h"
#include "search/movegen.h"
#include "search/order.h"
#include "search/pv.h"

namespace vantrell {

namespace {

constexpr std::int32_t hundredthsPerDay = 24 * 60 * 60 * 100;

// Marks the search as stopped so that every node unwinds at once.
void stopSearch(Engine& e) {
    SearchState& s = e.search;
    if (e.make.rootMoveNumber == 1) s.abortedOnFirstRootMove = 1;
    s.stopThinking = 1;
    s.searchAborted = 1;
}

// Whether the think must stop now: time up, or while pondering the opponent's
// board line ('<') or the end of the game ('{') arriving on the link.
bool timeToStop(Engine& e) {
    SearchState& s = e.search;
    if (!s.pondering) return s.elapsedSeconds + s.timeCredit >= s.thinkLimitSeconds;
    Link* link = e.link;
    if (link == nullptr || !link->charWaiting()) return false;
    // A waiting key goes first: the pass then takes no character from the link.
    const bool keyFirst = e.console != nullptr && e.console->keyPressed();
    link->pollLink();
    if (keyFirst) return false;
    const char c = link->lastReceived();
    if (c != '<' && c != '{') return false;
    s.pondering = 0;
    if (c == '{') e.game.gameOver = 1;
    return true;
}

// Keeps the root's new best move, its score and its line.
void recordRootBest(Engine& e, const Move& move, std::int32_t score) {
    SearchState& s = e.search;
    const PvTable& pv = e.pv;
    s.rootBestMove = move;
    s.rootScore = score;
    for (int j = 1; j <= maxPly; ++j) {
        s.bestLine[j] = pv.pvMove[j][1];
        s.bestLineNotation[j].assign(pv.pvText[j][1].view());
    }
    s.bestLineLength = static_cast<std::int16_t>(pv.pvLength[1] - 1);
}

// Whether the king of color is attacked, read from maps that already describe the
// position (no rebuild).
bool attackedOnMaps(const Engine& e, Color color) {
    const int f = e.pos.kingFile[color];
    const int r = e.pos.kingRow[color];
    if (f < 1 || f > 8 || r < 1 || r > 8) return false;
    return e.attacks.attackCount[f][r][otherColor(color)] > 0;
}

std::int32_t searchNode(Engine& e, std::int32_t alpha, std::int32_t beta, std::int32_t depth,
                        bool mapsCurrent);

}  // namespace

std::int32_t secondsSinceThinkStart(Engine& e) {
    if (e.console == nullptr) return 0;
    const std::int32_t now = static_cast<std::int32_t>(e.console->timeOfDay().totalHundredths());
    std::int32_t diff = (now - e.search.thinkStartHundredths) % hundredthsPerDay;
    if (diff < 0) diff += hundredthsPerDay;
    return (diff + 50) / 100;
}

std::int32_t search(Engine& e, std::int32_t alpha, std::int32_t beta, std::int32_t depth) {
    return searchNode(e, alpha, beta, depth, false);
}

namespace {

// The search proper. mapsCurrent: the attack maps were last built on this very
// position (the parent's legality test), so the check test need not rebuild them.
std::int32_t searchNode(Engine& e, std::int32_t alpha, std::int32_t beta, std::int32_t depth,
                        bool mapsCurrent) {
    SearchState& s = e.search;
    if (s.searchAborted) return alpha;
    const int ply = e.make.ply;
    e.pv.pvLength[ply] = static_cast<std::int16_t>(ply);
    s.elapsedSeconds = secondsSinceThinkStart(e);

    Position& pos = e.pos;
    const Color me = (ply & 1) ? pos.computerColor : pos.opponentColor;
    const Color opp = otherColor(me);
    // This side's double pushes of two plies ago can no longer be taken en passant.
    for (int f = 1; f <= 8; ++f) pos.doublePushed[me][f] = 0;

    // The tables end at the last ply: a node there is scored as it stands.
    if (ply >= maxPly) return evaluate(e, static_cast<std::int16_t>(ply - 1));
    const bool checked = mapsCurrent ? attackedOnMaps(e, me) : inCheck(e, me);
    if (checked) ++depth;
    if (depth <= 0) return evaluate(e, static_cast<std::int16_t>(ply - 1));

    // The generator rebuilds the attack maps for its own check test.
    generateMoves(e, ply);
    if (ply == 1) {
        e.make.rootMoveNumber = 1;
        s.rootMoveCount = e.lists.moveCount[1];
        s.rootLegalMoveFound = 0;
    }
    orderMoves(e, ply, ply);
    saveNode(e, ply, me);
    e.make.previousLastMovedIndex = e.make.lastMovedIndex;

    bool anyLegal = false;
    const int count = e.lists.moveCount[ply];
    for (int i = 1; i <= count; ++i) {
        const Move move = e.lists.moveList[ply][i];
        makeSearchMove(e, ply, move, i);
        if (inCheck(e, me)) {
            unmakeSearchMove(e, ply, move);
            continue;
        }
        ++s.nodeCount;
        anyLegal = true;
        if (ply == 1) s.rootLegalMoveFound = 1;

        const std::int32_t score = -searchNode(e, -beta, -alpha, depth - 1, true);
        e.make.ply = ply;
        // Only a move that raises alpha is written down, and only its notation
        // needs to know whether it gives check.
        const bool raises = !s.searchAborted && score > alpha && score < beta;
        if (raises) s.givesCheck = inCheck(e, opp) ? 1 : 0;
        unmakeSearchMove(e, ply, move);
        if (s.searchAborted) return alpha;

        if (score > alpha && score >= beta) {
            e.order.killerMove[ply] = move;
            if (ply != 1) {
                std::uint16_t& count16 =
                    e.order.historyCount[move.fromFile][move.fromRow][move.toFile][move.toRow];
                if (count16 < 0xFFFF) ++count16;
            }
            return beta;
        }
        if (raises) {
            alpha = score;
            const std::string text = moveNotation(e, ply, s.givesCheck != 0, move);
            updatePv(e, ply, move, text);
            if (ply == 1) recordRootBest(e, move, score);
        }
    }

    if (!anyLegal) return checked ? -mateScore + ply : 0;
    // The first iteration always finishes, so that a think has a move to play even
    // without time: below its root only nodes extended for check are interior, and
    // they leave the clock to the root.
    const bool firstIterationBelowRoot = e.iterationDepth == 1 && ply > 1 && !s.pondering;
    if (!firstIterationBelowRoot && timeToStop(e)) stopSearch(e);
    return alpha;
}

}  // namespace

}  // namespace vantrell
