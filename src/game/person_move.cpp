#include "game/person_move.h"

#include <string>

#include "console/board_display.h"
#include "console/move_entry.h"
#include "game/apply_move.h"
#include "search/attacks.h"
#include "search/makemove.h"
#include "search/movegen.h"

namespace vantrell {

namespace {

// The person's moves are generated at ply 2, as the opponent's in the search.
constexpr int personPly = 2;
constexpr int moveBeepHertz = 500;
constexpr int moveBeepMilliseconds = 100;

// Sets the flags that end the game and the program.
void quitGame(Game& g) {
    g.progress.quitRequested = 1;
    g.progress.gameOver = 1;
}

// Whether the piece on the from-square may go to the to-square and the move leaves
// the person's king safe.
bool passesTest(Game& g, const Move& m) {
    const AttackMaps& maps = g.engine.attacks;
    return canPieceMove(g.pos, maps, m) && !leavesKingAttacked(g.pos, maps, g.pos.opponentColor, m);
}

// Whether some move of the person's list (ply 2) leaves the person's king safe.
bool hasLegalMove(Game& g) {
    const MoveLists& lists = g.engine.lists;
    for (const Move& m : movesAt(lists, personPly)) {
        if (!leavesKingAttacked(g.pos, g.engine.attacks, g.pos.opponentColor, m)) {
            return true;
        }
    }
    return false;
}

// The notation of the person's move, with '+' when it checks the computer's king
// (on computerKing); a promotion is written and tested as a queen.
std::string personNotation(Game& g, const Move& m, Square computerKing) {
    Board& board = g.pos.board;
    const Color me = g.pos.opponentColor;
    const PieceCode mover = board[m.fromFile][m.fromRow];
    const bool promotes = isPromotion(mover, m.toRow);
    if (promotes) board[m.fromFile][m.fromRow] = makePiece(Queen, me);
    const bool check =
        leavesKingAttacked(g.pos, g.engine.attacks, g.pos.computerColor, m, computerKing);
    board[m.fromFile][m.fromRow] = mover;
    // Generating the list forgets the promotion piece; the person's is always a queen.
    if (promotes) g.engine.lists.promotionChoice[personPly] = makePiece(Queen, me);
    return notationAtPly(board, g.engine.lists, personPly, check, m);
}

// Generates the person's moves at ply 2 with fresh attack maps.
void generatePersonMoves(Game& g) {
    g.engine.attacks = AttackMaps{};
    buildAttackMaps(g.pos, g.engine.attacks);
    g.pos.sideToMove = g.pos.opponentColor;
    generateMoves(g.pos, g.engine.lists, personPly, g.engine.iterationDepth);
}

// Records, applies and shows the person's legal move.
void playEnteredMove(Game& g, const Move& m, Square computerKing) {
    GameState& progress = g.progress;
    Console& con = *g.console;
    const Color me = g.pos.opponentColor;

    generatePersonMoves(g);
    const std::string notation = personNotation(g, m, computerKing);
    if (notation == g.engine.think.predictedReplyNotation) progress.predictedReplyPlayed = 1;

    std::string entry = notation;
    if (me == White) entry = std::to_string(progress.moveNumber) + ". " + notation;
    recordHalfMove(g.record, entry, me);

    const ChangedSquares changed = applyGameMove(g.pos, m, me);
    con.beep(moveBeepHertz, moveBeepMilliseconds);
    rememberMove(progress, m, me);
    if (me == Black) ++progress.moveNumber;
    for (int i = 0; i < changed.count; ++i) {
        const auto& square = changed.squares[static_cast<std::size_t>(i)];
        drawSquare(con, g.pointer(), g.pos.board, square.file, square.row);
    }
    clearMovePrompt(con);
    clearClickNotices(con, g.notices);
}

}  // namespace

bool isLegalEntry(Game& g, const Move& m) {
    if (!onBoard(m.fromFile, m.fromRow) || !onBoard(m.toFile, m.toRow)) return false;
    Board& board = g.pos.board;
    const Color me = g.pos.opponentColor;
    const PieceCode mover = board[m.fromFile][m.fromRow];
    if (pieceColor(mover) != me) return false;
    if (pieceColor(board[m.toFile][m.toRow]) == me) return false;
    // The person's castling reads the attack maps: they must show this position.
    buildAttackMaps(g.pos, g.engine.attacks);
    if (pieceKind(mover) != Queen) return passesTest(g, m);
    board[m.fromFile][m.fromRow] = makePiece(Bishop, me);
    bool legal = passesTest(g, m);
    if (!legal) {
        board[m.fromFile][m.fromRow] = makePiece(Rook, me);
        legal = passesTest(g, m);
    }
    board[m.fromFile][m.fromRow] = mover;
    return legal;
}

void enterMove(Game& g) {
    Position& pos = g.pos;
    g.progress.predictedReplyPlayed = 0;
    buildPieceList(pos);
    const Square computerKing{pos.kingFile[pos.computerColor], pos.kingRow[pos.computerColor]};

    g.engine.iterationDepth = 2;
    generatePersonMoves(g);
    // Out of check the list may hold only moves that leave the king attacked:
    // that is stalemate, and it ends the game as checkmate does.
    if (g.engine.lists.moveCount[personPly] == 0 || !hasLegalMove(g)) {
        g.progress.gameOver = 1;
        g.gameEnd = inCheck(pos, g.engine.attacks, pos.opponentColor) ? GameEnd::PersonCheckmated
                                                                      : GameEnd::Stalemate;
        return;
    }

    const EntryScreen screen{*g.console, g.mouse, g.pointer(), pos.board, &g.notices};
    const bool typed = g.settings.useKeyboard || g.mouse == nullptr;
    if (!typed && !g.mouse->present()) {
        waitWithoutMouse(screen);
        quitGame(g);
        return;
    }
    for (;;) {
        std::string text;
        if (!readMoveText(screen, typed, text)) {
            quitGame(g);
            return;
        }
        const Move m = makeMove(text[0] - 'a' + 1, 9 - (text[1] - '0'), text[2] - 'a' + 1,
                                9 - (text[3] - '0'));
        if (isLegalEntry(g, m)) {
            playEnteredMove(g, m, computerKing);
            return;
        }
        clearClickNotices(*g.console, g.notices);
        showIllegal(*g.console, text);
    }
}

}  // namespace vantrell
