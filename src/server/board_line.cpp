// A style-12 board line applied to the game: the server's board replaces the
// program's, and the opponent's move is remembered and recorded as a typed move is.
#include "server/board_line.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "board/chess_rules.h"
#include "board/notation.h"
#include "game/record.h"
#include "search/attacks.h"
#include "search/makemove.h"
#include "search/movegen.h"
#include "search/movelist.h"
#include "server/server_notices.h"

namespace vantrell {

namespace {

// A pass of the wait for a board line that found nothing leaves the line this long.
constexpr int boardWaitPassMilliseconds = 5;

// The ply the opponent's moves are listed at for their notation: the one the
// search never uses, so the engine's own lists stay as they are.
constexpr int sparePly = 0;

// Returns the piece code of a board letter of the line, or false for a character
// that names none.
bool pieceOfLetter(char letter, PieceCode& code) {
    if (letter == '-') {
        code = Empty;
        return true;
    }
    const std::size_t at = pieceLetters.find(letter);
    if (at == std::string_view::npos || at == 0) return false;
    code = static_cast<PieceCode>(at);
    return true;
}

// Returns the number held within the range of a 16-bit clock.
std::int16_t clock16(int value) {
    return static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
}

// Sets the opponent's castling and en-passant flags for a move of the piece
// that stood on its from-square.
void markOpponentMove(Position& pos, PieceCode mover, const Move& m) {
    const Color them = pos.opponentColor;
    switch (pieceKind(mover)) {
        case King:
            pos.kingMoved[them] = true;
            break;
        case Rook:
            if (m.fromFile == 8) pos.kingRookMoved[them] = true;
            if (m.fromFile == 1) pos.queenRookMoved[them] = true;
            break;
        case Pawn:
            if (std::abs(m.toRow - m.fromRow) > 1) pos.doublePushed[them][m.toFile] = true;
            break;
        default:
            break;
    }
}

// Takes one character without showing it; true when there was one.
bool readPass(Link& link) {
    link.setLastReceived(noCharacter);
    link.readIfWaiting();
    return link.lastReceived() != noCharacter;
}

// After a board line: whose clock runs. The opponent on move has theirs counted
// down from now; with the program on move the opponent's count starts once the
// program's move has gone out. An abort request is welcome at the first move.
void watchOpponentClock(const Game& g, const ServerClocks& clocks, const BoardLine& board,
                        LinkServerSide& side) {
    const Color opponent = g.pos.opponentColor;
    const long left = 100L * (opponent == White ? clocks.whiteClock : clocks.blackClock);
    side.setAbortWelcome(board.moveNumber <= 1);
    if (g.pos.sideToMove == opponent) {
        side.opponentOnMove(left, board.moveNumber > 1);
    } else {
        side.programOnMove();
        side.opponentNext(left, !(opponent == Black && board.moveNumber <= 1));
    }
}

}  // namespace

std::string opponentMoveNotation(const Position& pos, const Board& before, const Move& move,
                                 PieceKind promotion) {
    const Color them = pos.opponentColor;
    Position work = pos;
    work.board = before;
    work.kingFile.fill(0);
    work.kingRow.fill(0);
    buildPieceList(work);
    countPawnsOnFiles(work);

    // The castling case of the check test reads attack maps of the position.
    AttackMaps maps;
    MoveLists lists;
    work.sideToMove = them;
    generateMoves(work, lists, sparePly, 0);
    buildAttackMaps(work, maps);

    // The check is tested with the promoted piece standing on the from-square; a
    // promotion that names no piece makes a queen.
    const PieceCode mover = work.board[move.fromFile][move.fromRow];
    const bool promotes = isPromotion(mover, move.toRow);
    const PieceCode promoted =
        promotes ? makePiece(promotion == NoKind ? Queen : promotion, them) : Empty;
    if (promotes) work.board[move.fromFile][move.fromRow] = promoted;
    const bool check = leavesKingAttacked(work, maps, pos.computerColor, move);
    work.board[move.fromFile][move.fromRow] = mover;
    return moveNotation(work.board, movesAt(lists, sparePly), promoted, check, move);
}

Board boardAfterLine(const BoardLine& line, const Board& current) {
    Board board = current;
    // Rank string k is row k; files a to h are 1 to 8.
    for (int row = 1; row <= 8; ++row) {
        for (int file = 1; file <= 8; ++file) {
            PieceCode code = Empty;
            if (pieceOfLetter(line.ranks[row - 1][file - 1], code)) board[file][row] = code;
        }
    }
    return board;
}

bool boardIsPlayable(const Board& board, Color sideToMove) {
    int pieces = 0;
    for (int file = 1; file <= 8; ++file) {
        for (int row = 1; row <= 8; ++row) {
            if (board[file][row] != Empty) ++pieces;
        }
    }
    return pieces <= 32 && positionIsPossible(board, sideToMove, nullptr);
}

void applyBoardLine(Game& g, ServerClocks& clocks, const BoardLine& line, const Board& before) {
    Position& pos = g.pos;
    GameState& progress = g.progress;

    pos.board = boardAfterLine(line, pos.board);
    pos.sideToMove = line.sideToMove == Black ? Black : White;
    pos.computerColor = line.relation == 1 ? pos.sideToMove : otherColor(pos.sideToMove);
    pos.opponentColor = otherColor(pos.computerColor);

    clocks.incrementSeconds = clock16(line.incrementSeconds);
    clocks.whiteClock = clock16(line.whiteClock);
    clocks.blackClock = clock16(line.blackClock);

    Move m;
    PieceKind promotion = NoKind;
    if (!previousMoveOf(line.previousMove, pos.sideToMove, m, promotion)) return;
    if (coordText(m) == g.engine.think.predictedReplyCoords) progress.predictedReplyPlayed = true;
    // The move just played was the program's own: it was recorded when it was made.
    if (pos.sideToMove != pos.computerColor) return;

    const Color them = pos.opponentColor;
    markOpponentMove(pos, before[m.fromFile][m.fromRow], m);

    const std::string notation = opponentMoveNotation(pos, before, m, promotion);
    const std::string entry =
        them == White ? std::to_string(progress.moveNumber) + ". " + notation : notation;
    recordHalfMove(g.record, entry, them);

    rememberMove(progress, m, them);
    if (them == Black) ++progress.moveNumber;
}

void applyNextBoardLine(Game& g, ServerClocks& clocks, Link& link, LinkServerSide& side) {
    Console& con = *g.console;
    g.progress.predictedReplyPlayed = false;
    const Board before = g.pos.board;
    for (int i = 0; i < serverScrollLines; ++i) con.writeLine("");
    con.gotoXY(1, serverTextLine);

    for (;;) {
        if (link.lineLost()) {
            g.progress.gameOver = true;
            break;
        }
        const bool took = readPass(link);
        const LineTracker& lines = link.lines();
        if (took && lines.lineJustEnded()) {
            const std::string_view line = lines.lastLine();
            BoardLine board;
            // A board the engine cannot play on (too many pieces, a king too many
            // or missing, an impossible position) is passed over as a garbled line is.
            if (line.starts_with("<12> ") && parseStyle12(line, board) &&
                boardIsPlayable(boardAfterLine(board, g.pos.board), board.sideToMove)) {
                applyBoardLine(g, clocks, board, before);
                side.setGameNumber(board.gameNumber);
                watchOpponentClock(g, clocks, board, side);
                break;
            }
            if (LineTracker::isGameEnd(line, side.gameNumber())) {
                side.noteGameEnd(line);
                g.progress.gameOver = true;
                break;
            }
            // The end of a board in style 10: an opponent who answered at once had
            // the server show the move before it took the program's "set style 12".
            // No board line for it would ever come: ask for the board again.
            if (line == styleTenBoardEnd) link.sendLine("refresh");
            side.answerNotice();
        }
        if (!took) {
            // Waiting for the opponent: claim the win on time once their clock has
            // run out.
            side.claimOnTime();
            con.delay(boardWaitPassMilliseconds);
        }
    }
    link.sendLine("flag");
}

}  // namespace vantrell
