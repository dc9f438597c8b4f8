#include "search/play.h"

#include <string>

#include "board/apply.h"
#include "board/notation.h"
#include "console/board_display.h"
#include "search/engine.h"
#include "search/movegen.h"
#include "search/pv.h"
#include "search/think.h"
#include "search/think_text.h"
#include "shell/record.h"

namespace vantrell {

namespace {

// Sends one line to the server and leaves it 10 ms to take it in.
void sendServerLine(Engine& e, std::string_view text) {
    e.link->sendLine(text);
    if (e.console != nullptr) e.console->delay(10);
}

// One pass of the terminal; true with the character when it took a new one from
// the link. The terminal runs only when something is waiting, so that no
// character can slip in between the test and the pass unseen; a waiting key goes
// first and leaves the link alone. Idle passes leave the line 10 ms.
bool pollOnce(Engine& e, char& received) {
    Link& link = *e.link;
    const bool key = e.console != nullptr && e.console->keyPressed();
    if (!link.charWaiting()) {
        if (key) {
            link.pollLink();
        } else if (e.console != nullptr) {
            e.console->delay(10);
        }
        return false;
    }
    link.pollLink();
    if (key) return false;
    received = link.lastReceived();
    return true;
}

enum class Echo { Seen, GameEnded, BoardLineArrived, Escaped };

// Waits for the server's echo of the move: two '<' of the style-10 board, then
// four '%'. Each received character counts once.
Echo waitForEcho(Engine& e) {
    int openings = 0;
    while (openings < 2) {
        char c = 0;
        if (!pollOnce(e, c)) {
            if (e.link->escapePressed()) return Echo::Escaped;
            continue;
        }
        if (c == '{') return Echo::GameEnded;
        if (c == '<') ++openings;
    }
    int percents = 0;
    while (percents < 4) {
        char c = 0;
        if (!pollOnce(e, c)) {
            if (e.link->escapePressed()) return Echo::Escaped;
            continue;
        }
        if (c == '{') return Echo::GameEnded;
        if (c == '<') return Echo::BoardLineArrived;
        if (c == '%') ++percents;
    }
    return Echo::Seen;
}

// The piece a promotion named in its notation (e8=R), or Empty when it names none.
PieceCode promotionPiece(std::string_view notation, Color side) {
    const std::size_t eq = notation.find('=');
    if (eq == std::string_view::npos || eq + 1 >= notation.size()) return Empty;
    const std::size_t kind = std::string_view("PRBNQ").find(notation[eq + 1]);
    if (kind == std::string_view::npos || kind == 0) return Empty;
    return makePiece(static_cast<int>(kind) + 1, side);
}

// Appends the move to the history under computerColor; after Black the move
// number goes on.
void rememberComputerMove(Engine& e, const Move& move) {
    rememberMove(e.game, move, e.pos.computerColor);
    if (e.pos.computerColor == Black) ++e.game.moveNumber;
}

// Whether the move just stored repeats the position for the third time.
bool repeatsThirdTime(const Engine& e, const Move& move) {
    const GameState& g = e.game;
    if (g.moveNumber <= 4) return false;
    const auto& r = g.recentMoves;
    if (!(r[1][White] == r[3][White] && r[2][White] == r[4][White] && r[1][Black] == r[3][Black] &&
          r[2][Black] == r[4][Black])) {
        return false;
    }
    const CoordText text = coordText(move);
    if (e.pos.computerColor == White) return text == r[1][White];
    return r[5][White] == r[3][White] && text == r[3][Black];
}

}  // namespace

int playedLineLength(const Engine& e) {
    return e.think.lineAborted ? e.search.bestLineLength : rootLineLength(e);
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

std::string computerMoveEntry(Engine& e) {
    std::string entry;
    if (e.pos.computerColor == White) entry = std::to_string(e.game.moveNumber) + ". ";
    entry += e.pv.pvText[1][1].view();
    entry += " {score : " + pawnsText(e.search.rootScore) + " pv : ";
    const int length = playedLineLength(e);
    for (int i = 2; i <= length && i <= maxPly; ++i) {
        if (i > 2) entry += ' ';
        entry +=
            e.think.lineAborted ? e.search.bestLineNotation[i].view() : e.pv.pvText[i][1].view();
    }
    entry += '}';
    return entry;
}

void playComputerMove(Engine& e) {
    Position& pos = e.pos;
    ThinkState& t = e.think;
    const Move move = e.search.rootBestMove;
    const std::string notation(e.pv.pvText[1][1].view());
    const Color me = pos.computerColor;

    const PieceCode mover = pos.board[move.fromFile][move.fromRow];
    applyGameMove(e, move, me);
    // The board holds, and shows, the piece the search chose, as the notation names it.
    const bool promotes =
        (mover == WhitePawn && move.toRow == 1) || (mover == BlackPawn && move.toRow == 8);
    const PieceCode chosen = promotes ? promotionPiece(notation, me) : Empty;
    if (chosen != Empty && chosen != pos.board[move.toFile][move.toRow]) {
        pos.board[move.toFile][move.toRow] = chosen;
        if (e.console != nullptr) {
            if (e.settings.serverMode) {
                drawCompactBoard(e);
            } else {
                drawSquare(e, move.toFile, move.toRow);
            }
        }
    }

    t.echoCutShort = 0;
    if (e.settings.serverMode && e.link != nullptr) {
        sendServerLine(e, "set style 10");
        sendServerLine(e, serverMoveText(move, notation));
        sendServerLine(e, "set style 12");
        sendServerLine(e, t.whisperStatsLine);
        sendServerLine(e, t.whisperScoreLine);
        switch (waitForEcho(e)) {
            case Echo::Seen:
                break;
            case Echo::GameEnded:
                e.game.gameOver = 1;
                break;
            case Echo::BoardLineArrived:
            case Echo::Escaped:
                t.echoCutShort = 1;
                break;
        }
    }

    if (e.settings.testMode && e.settings.testProblemNumber != 0 && e.console != nullptr) {
        e.console->readKey();
    }

    e.record.lastRecordedColor = me;
    const std::string entry = computerMoveEntry(e);
    rememberComputerMove(e, move);

    if (!e.game.gameOver && repeatsThirdTime(e, move)) {
        if (e.settings.serverMode) {
            if (e.link != nullptr) e.link->sendLine("draw");
        } else {
            if (e.console != nullptr) {
                e.console->beep(200, 100);
                e.console->beep(100, 100);
            }
            e.game.gameOver = 1;
        }
    }
    recordHalfMove(e, entry, me);
}

bool playBookMove(Engine& e, std::string_view text) {
    Position& pos = e.pos;
    Move move;
    if (!parseCoordText(text, move)) return false;
    // The piece list and the root moves of this very position: the legality and
    // check tests and the notation read them.
    buildPieceList(pos);
    countPawnsOnFiles(pos);
    generateMoves(e, 1);
    if (!isLegalRootMove(e, move)) return false;
    const Color me = pos.computerColor;

    if (e.settings.serverMode && e.link != nullptr) {
        sendServerLine(e, text.substr(0, 4));
        e.link->sendLine("whisper Opening Book");
    }
    e.record.lastRecordedColor = me;

    const PieceCode mover = pos.board[move.fromFile][move.fromRow];
    if ((mover == WhitePawn && move.toRow == 1) || (mover == BlackPawn && move.toRow == 8)) {
        e.lists.promotionChoice[1] = makePiece(5, me);
    }
    const bool check = leavesKingAttacked(e, 0, 0, pos.opponentColor, move.fromFile, move.fromRow,
                                          move.toFile, move.toRow);
    std::string entry;
    if (me == White) entry = std::to_string(e.game.moveNumber) + ". ";
    entry += moveNotation(e, 1, check, move);

    applyGameMove(e, move, me);
    rememberComputerMove(e, move);
    recordHalfMove(e, entry, me);
    return true;
}

bool startPondering(Engine& e) {
    Position& pos = e.pos;
    GameState& game = e.game;
    ThinkState& t = e.think;
    if (!e.settings.serverMode || e.link == nullptr || game.gameOver || t.echoCutShort) {
        return false;
    }
    if (playedLineLength(e) < 2) return false;
    const Move reply = game.predictedReplyMove;
    const Move lineReply = t.lineAborted ? e.search.bestLine[2] : e.pv.pvMove[2][1];
    if (reply.isNull() || reply != lineReply) return false;

    // The reply must be a legal move of the opponent after the computer's move.
    buildPieceList(pos);
    generateMoves(e, 2);
    bool listed = false;
    for (int i = 1; i <= e.lists.moveCount[2] && !listed; ++i) {
        listed = e.lists.moveList[2][i] == reply;
    }
    if (!listed || leavesKingAttacked(e, 0, 0, pos.opponentColor, reply.fromFile, reply.fromRow,
                                      reply.toFile, reply.toRow)) {
        return false;
    }

    if (e.console != nullptr) {
        for (int i = 0; i < 16; ++i) e.console->writeLine("");
    }
    ThinkState::PonderBackup& b = t.ponderBackup;
    b.board = pos.board;
    b.kingMoved = pos.kingMoved;
    b.queenRookMoved = pos.queenRookMoved;
    b.kingRookMoved = pos.kingRookMoved;
    b.hasCastled = pos.hasCastled;
    b.doublePushed = pos.doublePushed;
    // As the game loop does before each of the opponent's moves.
    pos.doublePushed[pos.opponentColor].fill(0);
    applyGameMove(e, reply, pos.opponentColor);

    e.search.pondering = 1;
    game.predictedReplyPlayed = 0;
    e.search.stopThinking = 0;
    e.search.timeCredit = 0;
    return true;
}

void endPondering(Engine& e) {
    Position& pos = e.pos;
    const ThinkState::PonderBackup& b = e.think.ponderBackup;
    pos.board = b.board;
    pos.kingMoved = b.kingMoved;
    pos.queenRookMoved = b.queenRookMoved;
    pos.kingRookMoved = b.kingRookMoved;
    pos.hasCastled = b.hasCastled;
    pos.doublePushed = b.doublePushed;
    buildPieceList(pos);
    countPawnsOnFiles(pos);
}

}  // namespace vantrell
