#include "search/think.h"

#include <algorithm>
#include <string>

#include "board/notation.h"
#include "book/book.h"
#include "search/attacks.h"
#include "search/engine.h"
#include "search/movegen.h"
#include "search/play.h"
#include "search/pv.h"
#include "search/search.h"
#include "search/think_text.h"
#include "shell/testsuite.h"

namespace vantrell {

namespace {

constexpr std::int32_t hundredthsPerDay = 24 * 60 * 60 * 100;

// The time of day in hundredths since midnight (0 without a console).
std::int32_t timeStamp(Engine& e) {
    if (e.console == nullptr) return 0;
    return static_cast<std::int32_t>(e.console->timeOfDay().totalHundredths());
}

// Whole seconds from one stamp to a later one, across midnight too.
std::int32_t roundedSeconds(std::int32_t from, std::int32_t to) {
    std::int32_t diff = (to - from) % hundredthsPerDay;
    if (diff < 0) diff += hundredthsPerDay;
    return (diff + 50) / 100;
}

// The observer of the iterations: the one a tool or test set, else the console rows.
ThinkObserver& observerOf(Engine& e) {
    if (e.think.observer != nullptr) return *e.think.observer;
    e.think.screenView.attach(e.console);
    return e.think.screenView;
}

// A book answer worth trying: four characters, not a comment or a move number.
bool usableBookText(const std::string& text) {
    if (text.size() != 4) return false;
    return text[0] != '.' && !(text[0] >= '1' && text[0] <= '9');
}

// Clears the tables, rebuilds the piece list and generates the root moves.
void prepareSearch(Engine& e, bool ponderCall, bool resume) {
    SearchState& s = e.search;
    s.searchAborted = 0;
    // A stop left by the last think (its depth limit, or its time) must not end
    // this one's iterations after the first, a resumed think's included.
    s.stopThinking = 0;
    e.lists.promotionChoice.fill(0);
    if (!resume) e.order.historyCount = {};
    buildPieceList(e.pos);
    countPawnsOnFiles(e.pos);
    e.iterationDepth = 1;
    buildAttackMaps(e);
    generateMoves(e, 1);
    e.think.thinkRow = 1;
    s.elapsedSeconds = 0;
    s.abortedOnFirstRootMove = 0;
    if (!ponderCall && !resume) {
        s.timeCredit = 0;
        e.iterationDepth = 0;
    } else {
        e.iterationDepth = e.think.resumeDepth;
    }
}

// The line behind the decision now in hand has a real move at position 2.
bool lineHasReply(const Engine& e) {
    return playedLineLength(e) >= 2;
}

// Takes the reply the root line predicts as the opponent's expected move.
void setPrediction(Engine& e) {
    GameState& game = e.game;
    if (!lineHasReply(e)) {
        game.predictedReplyMove = Move{};
        game.predictedReplyNotation.clear();
        game.predictedReplyCoords = CoordText{};
        return;
    }
    const Move reply = e.pv.pvMove[2][1];
    game.predictedReplyMove = reply;
    game.predictedReplyNotation = std::string(e.pv.pvText[2][1].view());
    game.predictedReplyCoords = coordText(reply);
}

// Moves the saved line on by the two plies about to be played; its new first move
// is the answer planned for the predicted reply.
void shiftSavedLine(Engine& e) {
    PvMoveTable& line = e.order.savedLine;
    for (int k = 1; k <= 18; ++k) line[k][1] = line[k + 2][1];
    e.think.plannedMove = line[1][1];
}

// The notation of a move of the computer in the current position, its promotion
// piece taken from an earlier notation of the same move (a queen by default).
std::string freshNotation(Engine& e, const Move& m, std::string_view earlier) {
    Position& pos = e.pos;
    const Color me = pos.computerColor;
    const PieceCode piece = pos.board[m.fromFile][m.fromRow];
    const bool promotes =
        (piece == WhitePawn && m.toRow == 1) || (piece == BlackPawn && m.toRow == 8);
    PieceCode promoted = makePiece(5, me);
    if (promotes) {
        const std::size_t eq = earlier.find('=');
        if (eq != std::string_view::npos && eq + 1 < earlier.size()) {
            const std::size_t kind = std::string_view("PRBNQ").find(earlier[eq + 1]);
            if (kind != std::string_view::npos && kind >= 1) {
                promoted = makePiece(static_cast<int>(kind) + 1, me);
            }
        }
        e.lists.promotionChoice[1] = promoted;
        pos.board[m.fromFile][m.fromRow] = promoted;
    }
    const bool check =
        leavesKingAttacked(e, 0, 0, pos.opponentColor, m.fromFile, m.fromRow, m.toFile, m.toRow);
    pos.board[m.fromFile][m.fromRow] = piece;
    return moveNotation(e, 1, check, m);
}

// The answer prepared for the predicted reply, when the resumed search had no time
// to find one: after pondering its best move, otherwise the planned move. It goes
// into rootBestMove and the first place of the root line. False when it is not a
// legal move here.
bool takePreparedAnswer(Engine& e, bool afterPondering, std::string& notation) {
    SearchState& s = e.search;
    ThinkState& t = e.think;
    const Move m = afterPondering ? s.rootBestMove : t.plannedMove;
    if (m.isNull() || !isLegalRootMove(e, m)) return false;
    const std::string earlier =
        afterPondering ? std::string(e.pv.pvText[1][1].view()) : t.plannedMoveNotation;
    notation = freshNotation(e, m, earlier);
    s.rootBestMove = m;
    e.pv.pvMove[1][1] = m;
    e.pv.pvText[1][1].assign(notation);
    s.bestLine[1] = m;
    s.bestLineNotation[1].assign(notation);
    // The pondering line goes on from its best move; the planned move has no line.
    if (!afterPondering || s.bestLineLength < 1) s.bestLineLength = 1;
    return true;
}

// Builds the rows and whispers of the iteration and hands them to the observer.
void reportIteration(Engine& e, std::int32_t iterationStart, const std::string* prepared) {
    SearchState& s = e.search;
    ThinkState& t = e.think;
    const std::int32_t iterationEnd = timeStamp(e);
    t.iterationSeconds = roundedSeconds(iterationStart, iterationEnd);
    t.nodesPerSecond = t.iterationSeconds > 0
                           ? static_cast<std::int64_t>(s.nodeCount) / t.iterationSeconds
                           : static_cast<std::int64_t>(s.nodeCount) * 3;

    IterationReport report;
    report.depth = e.iterationDepth;
    report.thinkRow = t.thinkRow;
    report.seconds = t.iterationSeconds;
    report.nodes = s.nodeCount;
    report.nodesPerSecond = t.nodesPerSecond;
    report.score = s.rootScore;
    const std::string stats =
        std::to_string(e.iterationDepth) + "  T: " + std::to_string(t.iterationSeconds) +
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
            for (int i = 1; i <= rootLineLength(e) && i <= maxPly; ++i) {
                line += e.pv.pvText[i][1].view();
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
    observerOf(e).iterationDone(report);
    t.thinkRow += 3;
}

enum class IterationsEnd { Done, NeedFreshSearch };

// Runs depth after depth until time, depth, a decisive score or the link ends the
// series, then keeps what the next decision needs.
IterationsEnd runIterations(Engine& e, bool ponderCall, bool resume, bool afterPondering) {
    SearchState& s = e.search;
    ThinkState& t = e.think;
    t.ponderTimeUp = 0;
    s.thinkStartHundredths = timeStamp(e);
    bool preparedAnswer = false;
    for (;;) {
        ++e.iterationDepth;
        s.nodeCount = 0;
        e.make.ply = 1;
        t.elapsedAtIterationStart = s.elapsedSeconds;
        const std::int32_t iterationStart = timeStamp(e);
        search(e, -searchWindow, searchWindow, e.iterationDepth);

        if (e.iterationDepth == 1 && s.stopThinking) {
            s.stopThinking = 0;
            if (!e.settings.testMode) s.elapsedSeconds = 0;
        }
        if (s.searchAborted) {
            for (int j = 1; j <= maxPly; ++j) e.order.savedLine[j][1] = s.bestLine[j];
        } else {
            e.order.savedLine = e.pv.pvMove;
        }
        if (e.iterationDepth == e.settings.maxDepth || e.iterationDepth >= maxPly) {
            s.stopThinking = 1;
        }

        std::string prepared;
        preparedAnswer =
            resume && e.iterationDepth == t.resumeDepth + 1 && s.abortedOnFirstRootMove;
        if (preparedAnswer && !takePreparedAnswer(e, afterPondering, prepared)) {
            return IterationsEnd::NeedFreshSearch;
        }
        reportIteration(e, iterationStart, preparedAnswer ? &prepared : nullptr);

        if (e.iterationDepth > 1 && s.elapsedSeconds + s.timeCredit >= s.thinkLimitSeconds &&
            !ponderCall) {
            break;
        }
        if (s.stopThinking) break;
        if (s.rootScore >= 10000 || s.rootScore <= -10000) break;
        if (s.rootMoveCount < 2) break;
        if (e.iterationDepth == 1 && s.nodeCount == 1) break;
        if (ponderCall && !s.pondering) break;
        if (!s.rootLegalMoveFound) break;
    }

    if (ponderCall && s.elapsedSeconds >= s.thinkLimitSeconds) {
        t.ponderTimeUp = 1;
    } else {
        t.ponderTimeUp = 0;
        s.timeCredit = s.searchAborted ? t.elapsedAtIterationStart : s.elapsedSeconds;
    }
    t.lineAborted = s.searchAborted;
    if (preparedAnswer) return IterationsEnd::Done;

    t.plannedMoveNotation = std::string(e.pv.pvText[3][1].view());
    if (!ponderCall) setPrediction(e);
    const int back = s.abortedOnFirstRootMove ? 3 : 2;
    t.resumeDepth = static_cast<std::int16_t>(std::max(0, e.iterationDepth - back));
    shiftSavedLine(e);
    return IterationsEnd::Done;
}

// The answer found while pondering, played at once when the opponent made the
// predicted reply and the pondering had used the whole thinking time.
bool takeImmediateAnswer(Engine& e) {
    SearchState& s = e.search;
    ThinkState& t = e.think;
    const Move answer = e.pv.pvMove[1][1];
    if (answer.isNull() || !isLegalRootMove(e, answer)) return false;
    s.rootBestMove = answer;
    t.ponderTimeUp = 0;
    t.fromPondering = 1;
    s.timeCredit = 0;
    t.plannedMoveNotation = std::string(e.pv.pvText[3][1].view());
    setPrediction(e);
    t.resumeDepth = static_cast<std::int16_t>(std::max(0, e.iterationDepth - 3));
    shiftSavedLine(e);
    return true;
}

}  // namespace

std::int32_t serverThinkSeconds(const Engine& e) {
    const ServerClocks& c = e.clocks;
    const bool white = e.pos.computerColor == White;
    const std::int32_t mine = white ? c.whiteClock : c.blackClock;
    const std::int32_t theirs = white ? c.blackClock : c.whiteClock;
    const std::int32_t seconds = (c.incrementSeconds / 2 * 40 + mine) / 40 + (mine - theirs) / 7;
    return std::clamp<std::int32_t>(seconds, 0, 32767);
}

bool isLegalRootMove(Engine& e, const Move& move) {
    const int count = e.lists.moveCount[1];
    for (int i = 1; i <= count; ++i) {
        if (e.lists.moveList[1][i] != move) continue;
        return !leavesKingAttacked(e, 0, 0, e.pos.computerColor, move.fromFile, move.fromRow,
                                   move.toFile, move.toRow);
    }
    return false;
}

void searchPosition(Engine& e) {
    e.search.pondering = 0;
    e.search.thinkLimitSeconds = e.settings.maxThinkSeconds;
    e.think.fromPondering = 0;
    observerOf(e).thinkStarted();
    prepareSearch(e, false, false);
    runIterations(e, false, false, false);
}

void think(Engine& e) {
    SearchState& s = e.search;
    ThinkState& t = e.think;
    s.pondering = 0;
    bool ponderCall = false;
    const bool afterPondering = t.ponderedLastReply != 0;
    t.ponderedLastReply = 0;
    t.fromPondering = 0;
    t.echoCutShort = 0;

    s.thinkLimitSeconds =
        e.settings.serverMode ? serverThinkSeconds(e) : e.settings.maxThinkSeconds;

    std::string bookText;
    if (e.settings.bookEnabled && !e.game.nonStandardStart) {
        bookText = bookLookup(e);
    } else {
        e.settings.bookEnabled = 0;
    }
    observerOf(e).thinkStarted();
    if (usableBookText(bookText) && playBookMove(e, bookText)) return;
    e.settings.bookEnabled = 0;

    bool resume = e.game.predictedReplyPlayed != 0;
    for (;;) {
        prepareSearch(e, ponderCall, resume);
        bool decided = false;
        if (!ponderCall && t.ponderTimeUp && e.game.predictedReplyPlayed) {
            decided = takeImmediateAnswer(e);
        }
        if (!decided) {
            if (runIterations(e, ponderCall, resume, afterPondering) ==
                IterationsEnd::NeedFreshSearch) {
                // The prepared answer is not a move here: think afresh.
                resume = false;
                continue;
            }
            if (ponderCall) {
                t.ponderedLastReply = 1;
                endPondering(e);
                return;
            }
            if (s.rootMoveCount == 0 || !s.rootLegalMoveFound) {
                e.game.gameOver = 1;
                return;
            }
            if (e.settings.testMode) judgeTestAnswer(e);
        }

        playComputerMove(e);
        if (!startPondering(e)) return;
        ponderCall = true;
        resume = false;
    }
}

}  // namespace vantrell
