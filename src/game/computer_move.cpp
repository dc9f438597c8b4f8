#include "game/computer_move.h"

#include <string>

#include "board/notation.h"
#include "console/board_display.h"
#include "console/screen_layout.h"
#include "game/test_problem.h"
#include "search/attacks.h"
#include "search/legality.h"
#include "search/movegen.h"
#include "search/pv.h"
#include "search/think.h"
#include "search/think_text.h"

namespace vantrell {

namespace {

// The pause after each line to the server, so that it takes the line in.
constexpr int serverLinePauseMilliseconds = 10;
// The beeps of a played move and of a repetition draw.
constexpr int moveBeepHertz = 500;
constexpr int moveBeepMilliseconds = 100;
constexpr int drawBeepHighHertz = 200;
constexpr int drawBeepLowHertz = 100;
constexpr int drawBeepMilliseconds = 100;
// The score (centipawns, the computer's view) from which a repetition is not
// claimed as a draw on the server.
constexpr std::int32_t drawClaimScoreLimit = 100;
// Blank lines that scroll the server text away before pondering.
constexpr int ponderBlankLines = serverScrollLines;

// Sends one line to the server and leaves it time (on the console's clock, when
// there is one) to take it in.
void sendServerLine(ServerSide& server, Console* console, std::string_view text) {
    server.sendLine(text);
    if (console != nullptr) console->delay(serverLinePauseMilliseconds);
}

// A book answer worth trying: four characters, not a comment or a move number.
bool usableBookText(const std::string& text) {
    if (text.size() != 4) return false;
    return text[0] != '.' && !(text[0] >= '1' && text[0] <= '9');
}

// The piece a promotion named in its notation (e8=R), or Empty when it names none.
PieceCode promotionPiece(std::string_view notation, Color side) {
    const PieceKind named = promotionNamed(notation);
    return named == NoKind ? Empty : makePiece(named, side);
}

// Appends the move to the history under the computer's colour; after Black the
// move number goes on.
void rememberComputerMove(GameState& progress, Color computer, const Move& move) {
    rememberMove(progress, move, computer);
    if (computer == Black) ++progress.moveNumber;
}

// Whether the computer's move just stored repeats the position for the third time.
bool repeatsThirdTime(const GameState& progress, Color computer, const Move& move) {
    if (progress.moveNumber <= 4) return false;
    const auto& r = progress.recentMoves;
    if (!(r[1][White] == r[3][White] && r[2][White] == r[4][White] && r[1][Black] == r[3][Black] &&
          r[2][Black] == r[4][Black])) {
        return false;
    }
    const CoordText text = coordText(move);
    if (computer == White) return text == r[1][White];
    return r[5][White] == r[3][White] && text == r[3][Black];
}

// Hands the game's settings and recent moves to the engine before a think, and
// gives the move to the computer.
void prepareEngine(SearchTables& t, Position& pos, const Settings& settings,
                   const GameState& progress) {
    t.limits.maxDepth = settings.maxDepth;
    t.limits.keepFirstIterationTime = settings.testMode;
    t.history.moveNumber = progress.moveNumber;
    t.history.recentMoves = progress.recentMoves;
    pos.sideToMove = pos.computerColor;
}

// While pondering the engine thinks on the position after the predicted reply of
// them: its repetition test must see the game with that reply in it, or the
// answer it prepares can repeat the position a third time unawares.
void expectPredictedReply(SearchTables& t, const GameState& progress, Color them) {
    GameState after = progress;
    rememberMove(after, t.think.predictedReplyMove, them);
    if (them == Black) ++after.moveNumber;
    t.history.moveNumber = after.moveNumber;
    t.history.recentMoves = after.recentMoves;
}

}  // namespace

void showGameMove(Game& g, const Move& move, Color side) {
    Console& con = *g.console;
    const bool serverMode = g.settings.serverMode;
    const bool predictedReply = move == g.engine.think.predictedReplyMove;

    // The position before the predicted reply stays on the compact board.
    if (serverMode && predictedReply) drawCompactBoard(con, g.pos.board);
    const ChangedSquares changed = applyGameMove(g.pos, move, side);

    const bool wholeSuiteRun = g.settings.testMode && g.settings.testProblemNumber <= 0;
    if (!predictedReply && !wholeSuiteRun) con.beep(moveBeepHertz, moveBeepMilliseconds);

    if (serverMode) {
        if (!predictedReply) drawCompactBoard(con, g.pos.board);
        return;
    }
    for (int i = 0; i < changed.count; ++i) {
        const auto& square = changed.squares[static_cast<std::size_t>(i)];
        drawSquare(con, g.pointer(), g.pos.board, square.file, square.row);
    }
}

std::string serverMoveText(const Move& move, std::string_view notation) {
    std::string text;
    text += fileLetter(move.fromFile);
    text += rankDigit(move.fromRow);
    text += '-';
    text += fileLetter(move.toFile);
    text += rankDigit(move.toRow);
    const std::size_t eq = notation.find('=');
    if (eq != std::string_view::npos && eq + 1 < notation.size()) {
        text += notation.substr(eq, 2);
    }
    return text;
}

std::string computerMoveEntry(const SearchTables& t, Color computer, int moveNumber) {
    std::string entry;
    if (computer == White) entry = std::to_string(moveNumber) + ". ";
    entry += t.pv.pvText[1][1].view();
    entry += " {score : " + pawnsText(t.search.rootScore) + " pv : ";
    const int length = decidedLineLength(t);
    for (int i = 2; i <= length && i <= maxPly; ++i) {
        if (i > 2) entry += ' ';
        entry +=
            t.think.lineAborted ? t.search.bestLineNotation[i].view() : t.pv.pvText[i][1].view();
    }
    entry += '}';
    return entry;
}

void playComputerMove(Game& g) {
    Position& pos = g.pos;
    SearchTables& t = g.engine;
    const Move move = t.search.rootBestMove;
    const std::string notation(t.pv.pvText[1][1].view());
    const Color me = pos.computerColor;

    const bool toServer = g.settings.serverMode && g.server != nullptr;
    // The game may have ended while the computer thought (a resignation, an
    // accepted abort, the line gone): the move then goes neither out nor on file.
    if (toServer && g.server->gameEndedMeanwhile()) {
        g.progress.gameOver = true;
        return;
    }
    const Board boardBefore = pos.board;
    const PieceCode mover = pos.board[move.fromFile][move.fromRow];
    showGameMove(g, move, me);
    // The board holds, and shows, the piece the search chose, as the notation names it.
    const PieceCode chosen = isPromotion(mover, move.toRow) ? promotionPiece(notation, me) : Empty;
    if (chosen != Empty && chosen != pos.board[move.toFile][move.toRow]) {
        pos.board[move.toFile][move.toRow] = chosen;
        if (g.console != nullptr) {
            if (g.settings.serverMode) {
                drawCompactBoard(*g.console, pos.board);
            } else {
                drawSquare(*g.console, g.pointer(), pos.board, move.toFile, move.toRow);
            }
        }
    }

    g.ponder.echoCutShort = false;
    if (toServer) {
        ServerSide& server = *g.server;
        sendServerLine(server, g.console, "set style 10");
        sendServerLine(server, g.console, serverMoveText(move, notation));
        sendServerLine(server, g.console, "set style 12");
        sendServerLine(server, g.console, t.think.whisperStatsLine);
        sendServerLine(server, g.console, t.think.whisperScoreLine);
        switch (g.server->waitForEcho()) {
            case Echo::Seen:
                break;
            case Echo::GameEnded:
                g.progress.gameOver = true;
                break;
            case Echo::BoardLineArrived:
            case Echo::Escaped:
                g.ponder.echoCutShort = true;
                break;
            case Echo::NotTaken:
                // The server never took the move: the game stands as it was.
                g.progress.gameOver = true;
                pos.board = boardBefore;
                if (g.console != nullptr) drawCompactBoard(*g.console, pos.board);
                return;
        }
    }

    if (g.settings.testMode && g.settings.testProblemNumber != 0 && g.console != nullptr) {
        g.console->readKey();
    }

    g.record.lastRecordedColor = me;
    const std::string entry = computerMoveEntry(t, me, g.progress.moveNumber);
    rememberComputerMove(g.progress, me, move);
    g.lastComputerMove = {notation, false};

    if (!g.progress.gameOver && repeatsThirdTime(g.progress, me, move)) {
        if (g.settings.serverMode) {
            // A won game is not given away: the draw is claimed only while the
            // computer's own score is below a pawn.
            if (g.server != nullptr && t.search.rootScore < drawClaimScoreLimit) {
                g.server->sendLine("draw");
            }
        } else {
            if (g.console != nullptr) {
                g.console->beep(drawBeepHighHertz, drawBeepMilliseconds);
                g.console->beep(drawBeepLowHertz, drawBeepMilliseconds);
            }
            g.progress.gameOver = true;
            g.gameEnd = GameEnd::Repetition;
        }
    }
    recordHalfMove(g.record, entry, me);
}

bool playBookMove(Game& g, std::string_view text) {
    Position& pos = g.pos;
    SearchTables& t = g.engine;
    Move move;
    if (!parseCoordText(text, move)) return false;
    const Color me = pos.computerColor;
    // The piece list and the root moves of this very position: the check test and
    // the notation read them.
    buildPieceList(pos);
    countPawnsOnFiles(pos);
    pos.sideToMove = me;
    generateMoves(pos, t.lists, 1, t.iterationDepth);
    if (!isLegalMove(pos, t.lists, me, move)) return false;

    if (g.settings.serverMode && g.server != nullptr) {
        if (g.server->gameEndedMeanwhile()) {
            g.progress.gameOver = true;
            return true;  // the game is over: there is nothing to play
        }
        sendServerLine(*g.server, g.console, text.substr(0, 4));
        g.server->sendLine("whisper Opening Book");
    }
    g.record.lastRecordedColor = me;

    if (isPromotion(pos.board[move.fromFile][move.fromRow], move.toRow)) {
        t.lists.promotionChoice[1] = makePiece(Queen, me);
    }
    const bool check = leavesKingAttacked(pos, t.attacks, pos.opponentColor, move);
    std::string entry;
    if (me == White) entry = std::to_string(g.progress.moveNumber) + ". ";
    const std::string notation = notationAtPly(pos.board, t.lists, 1, check, move);
    entry += notation;

    showGameMove(g, move, me);
    rememberComputerMove(g.progress, me, move);
    g.lastComputerMove = {notation, true};
    recordHalfMove(g.record, entry, me);
    return true;
}

bool startPondering(Game& g) {
    Position& pos = g.pos;
    SearchTables& t = g.engine;
    if (!g.settings.serverMode || g.server == nullptr || g.progress.gameOver ||
        g.ponder.echoCutShort) {
        return false;
    }
    if (decidedLineLength(t) < 2) return false;
    const Move reply = t.think.predictedReplyMove;
    const Move lineReply = t.think.lineAborted ? t.search.bestLine[2] : t.pv.pvMove[2][1];
    if (reply.isNull() || reply != lineReply) return false;
    // The reply must be a legal move of the opponent after the computer's move.
    if (!isLegalMove(pos, t.lists, pos.opponentColor, reply)) return false;

    if (g.console != nullptr) {
        for (int i = 0; i < ponderBlankLines; ++i) g.console->writeLine("");
    }
    PonderState::Backup& b = g.ponder.backup;
    b.board = pos.board;
    b.castling = pos.castlingState();
    // As the game loop does before each of the opponent's moves.
    pos.doublePushed[pos.opponentColor].fill(false);
    showGameMove(g, reply, pos.opponentColor);

    t.search.pondering = true;
    g.progress.predictedReplyPlayed = false;
    t.search.stopThinking = false;
    t.search.timeCredit = 0;
    return true;
}

void endPondering(Position& pos, const PonderState::Backup& backup) {
    pos.board = backup.board;
    pos.castlingState() = backup.castling;
    buildPieceList(pos);
    countPawnsOnFiles(pos);
}

void computerMove(Game& g, std::int32_t thinkLimitSeconds) {
    SearchTables& t = g.engine;
    t.search.pondering = false;
    const bool afterPondering = g.ponder.ponderedLastReply;
    g.ponder.ponderedLastReply = false;
    t.think.fromPondering = false;
    g.ponder.echoCutShort = false;
    g.lastComputerMove = {};

    std::string bookText;
    if (g.settings.bookEnabled && !g.progress.nonStandardStart) {
        if (g.console != nullptr) {
            bookText = bookLookup(g.book, g.progress, g.pos.computerColor, *g.console);
        }
    } else {
        g.settings.bookEnabled = false;
    }
    prepareEngine(t, g.pos, g.settings, g.progress);
    if (t.observer != nullptr) t.observer->thinkStarted();
    if (usableBookText(bookText) && playBookMove(g, bookText)) return;
    g.settings.bookEnabled = false;

    ThinkRequest request;
    request.thinkLimitSeconds = thinkLimitSeconds;
    request.resume = g.progress.predictedReplyPlayed;
    request.afterPondering = afterPondering;
    request.mayAnswerAtOnce = g.progress.predictedReplyPlayed;
    for (;;) {
        prepareEngine(t, g.pos, g.settings, g.progress);
        if (request.ponder) expectPredictedReply(t, g.progress, g.pos.opponentColor);
        const ThinkOutcome outcome = think(g.pos, t, request);
        if (outcome == ThinkOutcome::Pondered) {
            g.ponder.ponderedLastReply = true;
            if (t.search.gameEndedWhilePondering) g.progress.gameOver = true;
            endPondering(g.pos, g.ponder.backup);
            return;
        }
        if (outcome == ThinkOutcome::NoMove) {
            g.progress.gameOver = true;
            if (!g.settings.serverMode) {
                buildPieceList(g.pos);
                const bool mated = inCheck(g.pos, t.attacks, g.pos.computerColor);
                g.gameEnd = mated ? GameEnd::ComputerCheckmated : GameEnd::Stalemate;
            }
            return;
        }
        // An answer taken straight from pondering was not searched for this move.
        if (g.settings.testMode && !t.think.fromPondering) {
            judgeAnswer(g.tests, t.pv.pvText[1][1].view(), t.iterationDepth,
                        t.search.elapsedSeconds);
            showTestVerdict(g.console, g.notices, g.tests, g.settings);
        }

        playComputerMove(g);
        if (!startPondering(g)) return;
        request.ponder = true;
        request.resume = false;
    }
}

}  // namespace vantrell
