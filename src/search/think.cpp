#include "search/think.h"

#include <algorithm>
#include <string>

#include "board/chess_rules.h"
#include "board/notation.h"
#include "search/attacks.h"
#include "search/legality.h"
#include "search/movegen.h"
#include "search/pv.h"
#include "search/search.h"
#include "search/think_text.h"

namespace vantrell {

namespace {

// A root score this far from 0 is a mate found: no deeper iteration is needed.
constexpr std::int32_t decisiveScore = 10000;
// The iteration's rows on the screen: statistics, score and line.
constexpr int rowsPerIteration = 3;
// The computer's move and the opponent's reply, played between two decisions.
constexpr int playedPlies = 2;

// Clears the tables, rebuilds the piece list and generates the root moves for the
// think the request asks for (its ponder and resume flags).
void prepareSearch(Position& pos, SearchTables& t, const ThinkRequest& request) {
    const bool resume = request.resume;
    SearchState& s = t.search;
    s.searchAborted = false;
    // A stop left by the last think (its depth limit, or its time) must not end
    // this one's iterations after the first, a resumed think's included.
    s.stopThinking = false;
    s.gameEndedWhilePondering = false;
    t.lists.promotionChoice.fill(0);
    if (!resume) t.order.historyCount = {};
    buildPieceList(pos);
    countPawnsOnFiles(pos);
    t.iterationDepth = 1;
    buildAttackMaps(pos, t.attacks);
    generateMoves(pos, t.lists, 1, t.iterationDepth);
    t.think.thinkRow = 1;
    s.elapsedSeconds = 0;
    s.abortedOnFirstRootMove = false;
    if (!request.ponder && !resume) {
        s.timeCredit = 0;
        t.iterationDepth = 0;
    } else {
        t.iterationDepth = t.think.resumeDepth;
    }
}

// The line behind the decision now in hand has a real move at position 2.
bool lineHasReply(const SearchTables& t) {
    return decidedLineLength(t) >= 2;
}

// Takes the reply the root line predicts as the opponent's expected move.
void setPrediction(SearchTables& t) {
    ThinkState& think = t.think;
    if (!lineHasReply(t)) {
        think.predictedReplyMove = Move{};
        think.predictedReplyNotation.clear();
        think.predictedReplyCoords = CoordText{};
        return;
    }
    const Move reply = t.pv.pvMove[2][1];
    think.predictedReplyMove = reply;
    think.predictedReplyNotation = std::string(t.pv.pvText[2][1].view());
    think.predictedReplyCoords = coordText(reply);
}

// Moves the saved line on by the two plies about to be played; its new first move
// is the answer planned for the predicted reply.
void shiftSavedLine(SearchTables& t) {
    PvMoveTable& line = t.order.savedLine;
    for (int k = 1; k + playedPlies <= maxPly; ++k) line[k][1] = line[k + playedPlies][1];
    t.think.plannedMove = line[1][1];
}

// The notation of a move of the computer in the current position, its promotion
// piece taken from an earlier notation of the same move (a queen by default).
std::string freshNotation(Position& pos, SearchTables& t, const Move& m, std::string_view earlier) {
    const Color me = pos.sideToMove;
    const PieceCode piece = pos.board[m.fromFile][m.fromRow];
    if (isPromotion(piece, m.toRow)) {
        const PieceKind named = promotionNamed(earlier);
        const PieceCode promoted = makePiece(named == NoKind ? Queen : named, me);
        t.lists.promotionChoice[1] = promoted;
        pos.board[m.fromFile][m.fromRow] = promoted;
    }
    const bool check = leavesKingAttacked(pos, t.attacks, otherColor(me), m);
    pos.board[m.fromFile][m.fromRow] = piece;
    return notationAtPly(pos.board, t.lists, 1, check, m);
}

// The answer prepared for the predicted reply, when the resumed search had no time
// to find one: after pondering its best move, otherwise the planned move. It goes
// into rootBestMove and the first place of the root line. False when it is not a
// legal move here.
bool takePreparedAnswer(Position& pos, SearchTables& t, bool afterPondering,
                        std::string& notation) {
    SearchState& s = t.search;
    const Move m = afterPondering ? s.rootBestMove : t.think.plannedMove;
    if (m.isNull() || !isLegalMove(pos, t.lists, pos.sideToMove, m)) return false;
    const std::string earlier =
        afterPondering ? std::string(t.pv.pvText[1][1].view()) : t.think.plannedMoveNotation;
    notation = freshNotation(pos, t, m, earlier);
    s.rootBestMove = m;
    t.pv.pvMove[1][1] = m;
    t.pv.pvText[1][1].assign(notation);
    s.bestLine[1] = m;
    s.bestLineNotation[1].assign(notation);
    // The pondering line goes on from its best move; the planned move has no line.
    if (!afterPondering || s.bestLineLength < 1) s.bestLineLength = 1;
    return true;
}

// Builds the rows and whispers of the iteration and hands them to the observer.
void reportIteration(SearchTables& tables, std::int32_t iterationStart,
                     const std::string* prepared) {
    SearchState& s = tables.search;
    ThinkState& t = tables.think;
    const std::int32_t iterationEnd = timeStamp(tables);
    t.iterationSeconds = secondsBetween(iterationStart, iterationEnd);
    // An iteration under a second is counted as a third of one.
    t.nodesPerSecond = t.iterationSeconds > 0
                           ? static_cast<std::int64_t>(s.nodeCount) / t.iterationSeconds
                           : static_cast<std::int64_t>(s.nodeCount) * 3;

    IterationReport report;
    report.depth = tables.iterationDepth;
    report.thinkRow = t.thinkRow;
    report.seconds = t.iterationSeconds;
    report.nodes = s.nodeCount;
    report.nodesPerSecond = t.nodesPerSecond;
    report.score = s.rootScore;
    const std::string stats =
        std::to_string(tables.iterationDepth) + "  T: " + std::to_string(t.iterationSeconds) +
        "  N: " + std::to_string(s.nodeCount) + "  nps: " + std::to_string(t.nodesPerSecond);
    report.statsRow = "D: " + stats;
    t.whisperStatsLine = "whisper D: " + stats;

    const ScoreText score = scoreText(s.rootScore);
    std::string line;
    if (prepared != nullptr) {
        line = *prepared;
    } else {
        if (s.searchAborted) {
            for (int i = 1; i <= s.bestLineLength && i <= maxPly; ++i) {
                line += s.bestLineNotation[i].view();
                line += ' ';
            }
        } else {
            for (int i = 1; i <= rootLineLength(tables.pv) && i <= maxPly; ++i) {
                line += tables.pv.pvText[i][1].view();
                line += ' ';
            }
        }
        if (score.mate) line = markMate(line, s.rootScore);
    }
    report.scoreRow = "score: " + score.row;
    report.pvRow = "pv: " + line;
    report.scoreText = score.whisper;
    report.lineText = line;
    t.whisperScoreLine = "whisper score: " + score.whisper + "  pv: " + line;
    if (tables.observer != nullptr) tables.observer->iterationDone(report);
    t.thinkRow += rowsPerIteration;
}

enum class IterationsEnd { Done, NeedFreshSearch };

// Runs depth after depth until time, depth, a decisive score or the link ends the
// series, then keeps what the next decision needs. Of the request it reads the
// ponder, resume and afterPondering flags.
IterationsEnd runIterations(Position& pos, SearchTables& tables, const ThinkRequest& request) {
    const bool ponderCall = request.ponder;
    SearchState& s = tables.search;
    ThinkState& t = tables.think;
    t.ponderTimeUp = false;
    s.thinkStartHundredths = timeStamp(tables);
    bool preparedAnswer = false;
    for (;;) {
        ++tables.iterationDepth;
        s.nodeCount = 0;
        tables.make.ply = 1;
        t.elapsedAtIterationStart = s.elapsedSeconds;
        const std::int32_t iterationStart = timeStamp(tables);
        search(pos, tables, -searchWindow, searchWindow, tables.iterationDepth);

        if (tables.iterationDepth == 1 && s.stopThinking) {
            s.stopThinking = false;
            if (!tables.limits.keepFirstIterationTime) s.elapsedSeconds = 0;
        }
        if (s.searchAborted) {
            for (int j = 1; j <= maxPly; ++j) tables.order.savedLine[j][1] = s.bestLine[j];
        } else {
            tables.order.savedLine = tables.pv.pvMove;
        }
        if (tables.iterationDepth == tables.limits.maxDepth || tables.iterationDepth >= maxPly) {
            s.stopThinking = true;
        }

        std::string prepared;
        preparedAnswer = request.resume && tables.iterationDepth == t.resumeDepth + 1 &&
                         s.abortedOnFirstRootMove;
        if (preparedAnswer && !takePreparedAnswer(pos, tables, request.afterPondering, prepared)) {
            return IterationsEnd::NeedFreshSearch;
        }
        reportIteration(tables, iterationStart, preparedAnswer ? &prepared : nullptr);

        if (tables.iterationDepth > 1 && s.elapsedSeconds + s.timeCredit >= s.thinkLimitSeconds &&
            !ponderCall) {
            break;
        }
        if (s.stopThinking) break;
        if (s.rootScore >= decisiveScore || s.rootScore <= -decisiveScore) break;
        if (s.rootMoveCount < 2) break;
        if (tables.iterationDepth == 1 && s.nodeCount == 1) break;
        if (ponderCall && !s.pondering) break;
        if (!s.rootLegalMoveFound) break;
    }

    if (ponderCall && s.elapsedSeconds >= s.thinkLimitSeconds) {
        t.ponderTimeUp = true;
    } else {
        t.ponderTimeUp = false;
        s.timeCredit = s.searchAborted ? t.elapsedAtIterationStart : s.elapsedSeconds;
    }
    t.lineAborted = s.searchAborted;
    if (preparedAnswer) return IterationsEnd::Done;

    t.plannedMoveNotation = std::string(tables.pv.pvText[3][1].view());
    if (!ponderCall) setPrediction(tables);
    const int back = s.abortedOnFirstRootMove ? 3 : 2;
    t.resumeDepth = static_cast<std::int16_t>(std::max(0, tables.iterationDepth - back));
    shiftSavedLine(tables);
    return IterationsEnd::Done;
}

// The answer found while pondering, played at once when the opponent made the
// predicted reply and the pondering had used the whole thinking time.
bool takeImmediateAnswer(Position& pos, SearchTables& tables) {
    SearchState& s = tables.search;
    ThinkState& t = tables.think;
    const Move answer = tables.pv.pvMove[1][1];
    if (answer.isNull() || !isLegalMove(pos, tables.lists, pos.sideToMove, answer)) {
        return false;
    }
    s.rootBestMove = answer;
    t.ponderTimeUp = false;
    t.fromPondering = true;
    s.timeCredit = 0;
    t.plannedMoveNotation = std::string(tables.pv.pvText[3][1].view());
    setPrediction(tables);
    t.resumeDepth = static_cast<std::int16_t>(std::max(0, tables.iterationDepth - 3));
    shiftSavedLine(tables);
    return true;
}

}  // namespace

int decidedLineLength(const SearchTables& t) {
    return t.think.lineAborted ? t.search.bestLineLength : rootLineLength(t.pv);
}

// A position no game can reach (a king missing or doubled, the kings side by side,
// the side not to move in check) is not thought on: its side to move could take
// a king, and the search keeps no king that has been taken. The root then has no
// move.
bool refuseImpossibleRoot(const Position& pos, SearchTables& t) {
    if (positionIsPossible(pos.board, pos.sideToMove, nullptr)) return false;
    SearchState& s = t.search;
    s.rootMoveCount = 0;
    s.rootLegalMoveFound = false;
    s.rootBestMove = Move{};
    s.bestLineLength = 0;
    t.pv = PvTable{};
    return true;
}

void searchPosition(Position& pos, SearchTables& t, std::int32_t thinkLimitSeconds) {
    if (refuseImpossibleRoot(pos, t)) return;
    t.search.pondering = false;
    t.search.thinkLimitSeconds = thinkLimitSeconds;
    t.think.fromPondering = false;
    if (t.observer != nullptr) t.observer->thinkStarted();
    const ThinkRequest fresh;
    prepareSearch(pos, t, fresh);
    runIterations(pos, t, fresh);
}

ThinkOutcome think(Position& pos, SearchTables& t, const ThinkRequest& request) {
    if (refuseImpossibleRoot(pos, t)) {
        return request.ponder ? ThinkOutcome::Pondered : ThinkOutcome::NoMove;
    }
    t.search.thinkLimitSeconds = request.thinkLimitSeconds;
    ThinkRequest attempt = request;
    for (;;) {
        prepareSearch(pos, t, attempt);
        if (!request.ponder && t.think.ponderTimeUp && request.mayAnswerAtOnce &&
            takeImmediateAnswer(pos, t)) {
            return ThinkOutcome::Decided;
        }
        if (runIterations(pos, t, attempt) == IterationsEnd::NeedFreshSearch) {
            // The prepared answer is not a move here: think afresh.
            attempt.resume = false;
            continue;
        }
        if (request.ponder) return ThinkOutcome::Pondered;
        if (t.search.rootMoveCount == 0 || !t.search.rootLegalMoveFound)
            return ThinkOutcome::NoMove;
        return ThinkOutcome::Decided;
    }
}

}  // namespace vantrell
