#include "shell/local_game.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "board/chess_rules.h"
#include "console/game_notices.h"
#include "game/computer_move.h"
#include "game/person_move.h"
#include "game/record.h"

namespace vantrell {
namespace {

// The FEN of a game's first position: the array on the board, White to move,
// the castling rights whose king and rook stand at home.
std::string startFen(const Board& board) {
    ChessPosition start;
    start.board = board;
    start.sideToMove = White;
    start.castling[White] = {true, true};
    start.castling[Black] = {true, true};
    ChessPosition read;
    const std::string fen = fenText(start);
    return readFen(fen, read, nullptr) ? fenText(read) : fen;
}

// A game from another array: its record alone cannot be read back as a game, so
// its first position (board) is saved beside it. A file that cannot be written is
// told among the notices, not fatal: the record itself is whole.
void saveStart(RecordState& record, const Board& board, std::vector<std::string>& notices) {
    std::string error;
    if (saveStartPosition(record, startFen(board), &error)) {
        auto& saved = record.startsSaved;
        if (std::find(saved.begin(), saved.end(), record.gameNumber) == saved.end())
            saved.push_back(record.gameNumber);
    } else {
        notices.push_back(error);
    }
}

// A start file left from a game of this number long ago (the numbers come round
// after 255) would stand for a record that no longer holds that game.
void forgetStaleStart(const RecordState& record) {
    std::error_code ignored;
    if (!std::filesystem::exists(gameFileName(record.gameNumber), ignored)) {
        std::filesystem::remove(startFileName(record.gameNumber), ignored);
    }
}

// Resets the game state, the think driver's time credit, the book's opening and
// the castling bonus flags, and takes the number of this game's record file.
void startGame(Game& g) {
    GameState& progress = g.progress;
    const Settings& s = g.settings;
    for (auto& move : progress.moveHistory) move = {};
    progress.moveNumber = 1;
    progress.nonStandardStart = false;
    progress.predictedReplyPlayed = false;
    g.engine.search.timeCredit = 0;
    g.engine.think.ponderTimeUp = false;
    resetBookState(g.book);
    g.gameEnd = GameEnd::None;
    g.lastComputerMove = {};
    g.record.lastRecordedColor = NoColor;

    if (!s.testMode) g.pos.hasCastled = {};
    if (s.wildVariant != 99 && s.wildVariant != 1)
        g.pos.hasCastled[Black] = g.pos.hasCastled[White] = true;

    // All problems of one whole-suite run share the first problem's file: its
    // number is kept, not read again, so a gamenum.txt that could not be rewritten
    // does not send later problems to an older game's file.
    const bool laterProblemOfSuite =
        s.testMode && s.testProblemNumber == 0 && g.tests.problemsRun > 1;
    if (laterProblemOfSuite) return;
    readGameNumber(g.record);
    ++g.record.gameNumber;
    if (s.testMode) return;
    if (g.pos.board != g.pos.startBoard) {
        saveStart(g.record, g.pos.board, g.epd.notices);
    } else {
        forgetStaleStart(g.record);
    }
}

// What the person is told at the end of the game, or nothing after Q.
std::string_view gameEndText(GameEnd end) {
    switch (end) {
        case GameEnd::ComputerCheckmated:
            return "Checkmate, you win.";
        case GameEnd::PersonCheckmated:
            return "Checkmate, you lose.";
        case GameEnd::Stalemate:
            return "Stalemate.";
        case GameEnd::Repetition:
            return "Draw by repetition.";
        case GameEnd::None:
            break;
    }
    return {};
}

// Whether the person, to move now, is checkmated.
bool personMated(const Position& pos) {
    ChessPosition position;
    position.board = pos.board;
    position.sideToMove = pos.opponentColor;
    const auto& pushed = pos.doublePushed[pos.computerColor];
    for (int file = 1; file <= 8; ++file) {
        if (pushed[static_cast<std::size_t>(file)] != 0) position.enPassantFile = file;
    }
    return chessGameEnd(position) == ChessEnd::Checkmate;
}

// The computer's move as the notice names it: a check that mates is marked '#',
// as the think rows mark the mate in their line.
std::string noticeNotation(const Position& pos, const std::string& notation) {
    if (notation.empty() || notation.back() != '+' || !personMated(pos)) return notation;
    return notation.substr(0, notation.size() - 1) + "#";
}

// One half-move of color: the computer thinks, or the person enters a move. Both
// set pos.sideToMove to the side they generate moves for; the game's own value
// (cleared once a problem with Black to move has started) is put back after.
void halfMove(Game& g, Color color) {
    const Color sideToMove = g.pos.sideToMove;
    if (g.pos.computerColor == color) {
        computerMove(g, g.settings.maxThinkSeconds);
        // A test problem shows only its think rows.
        const ComputerMoveNotice& played = g.lastComputerMove;
        if (!g.settings.testMode && !played.notation.empty()) {
            showComputerMove(*g.console, g.notices, noticeNotation(g.pos, played.notation),
                             played.fromBook);
        }
    } else {
        enterMove(g);
    }
    g.pos.sideToMove = sideToMove;
}

}  // namespace

char playLocalGame(Game& g) {
    GameState& progress = g.progress;
    Position& pos = g.pos;
    const Settings& s = g.settings;
    startGame(g);

    while (!progress.gameOver) {
        if (progress.moveNumber == 1 && !progress.nonStandardStart && pos.board != pos.startBoard) {
            progress.nonStandardStart = true;
        }
        if (s.testMode && pos.sideToMove == Black) {
            pos.sideToMove = NoColor;  // a problem with Black to move starts with Black
        } else {
            pos.doublePushed[White] = {};
            halfMove(g, White);
        }
        if (s.testMode && pos.computerColor == White) progress.gameOver = true;

        pos.doublePushed[Black] = {};
        if (!progress.gameOver) halfMove(g, Black);
        if (s.testMode) progress.gameOver = true;
    }

    // The game's last line: White's entry waiting for Black's, or an empty line.
    // A game that ended after Black's move has its last line already; only the
    // problems of a suite run, which share one file, each end with a line of
    // their own (a problem without a legal move is an empty line in its place).
    if (s.testMode || g.record.lastRecordedColor != Black) {
        appendRecordLine(g.record, g.record.gameRecord);
    }
    g.record.gameRecord.clear();
    std::string error;
    if (!saveGameNumber(g.record, &error) && !g.record.numberSaveFailed) {
        // Said once a run: every later game would only repeat it.
        g.record.numberSaveFailed = true;
        g.epd.notices.push_back(error + "; the next run may write over game." +
                                std::to_string(g.record.gameNumber));
    }

    char endKey = 'q';
    if (!progress.quitRequested && !s.testMode) {
        const std::string_view ending = gameEndText(g.gameEnd);
        if (!ending.empty()) showGameEnd(*g.console, g.notices, ending);
        g.console->flush();
        // A key without a character (a cursor or function key) is ignored with its
        // scan code: the wait goes on for a key that has one.
        for (endKey = g.console->readKey(); endKey == '\0'; endKey = g.console->readKey()) {
            g.console->readKey();
        }
    }
    g.console->clearScreen();
    forgetNotices(g.notices);
    return endKey;
}

}  // namespace vantrell
