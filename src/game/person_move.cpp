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
void quitGame(GameState& progress) {
    progress.quitRequested = true;
    progress.gameOver = true;
}

// Whether the piece on the from-square may go to the to-square and the move leaves
// the person's king safe; maps describe the position.
bool passesTest(Position& pos, const AttackMaps& maps, const Move& m) {
    return canPieceMove(pos, maps, m) && !leavesKingAttacked(pos, maps, pos.opponentColor, m);
}

// Whether some move of the person's list (ply 2) leaves the person's king safe.
bool hasLegalMove(Position& pos, const SearchTables& engine) {
    for (const Move& m : movesAt(engine.lists, personPly)) {
        if (!leavesKingAttacked(pos, engine.attacks, pos.opponentColor, m)) return true;
    }
    return false;
}

// The notation of the person's move, with '+' when it checks the computer's king
// (on computerKing); a promotion is written and tested as a queen.
std::string personNotation(Position& pos, SearchTables& engine, const Move& m,
                           Square computerKing) {
    Board& board = pos.board;
    const Color me = pos.opponentColor;
    const PieceCode mover = board[m.fromFile][m.fromRow];
    const bool promotes = isPromotion(mover, m.toRow);
    if (promotes) board[m.fromFile][m.fromRow] = makePiece(Queen, me);
    const bool check = leavesKingAttacked(pos, engine.attacks, pos.computerColor, m, computerKing);
    board[m.fromFile][m.fromRow] = mover;
    // Generating the list forgets the promotion piece; the person's is always a queen.
    if (promotes) engine.lists.promotionChoice[personPly] = makePiece(Queen, me);
    return notationAtPly(board, engine.lists, personPly, check, m);
}

// Generates the person's moves at ply 2 with fresh attack maps.
void generatePersonMoves(Position& pos, SearchTables& engine) {
    buildAttackMaps(pos, engine.attacks);
    pos.sideToMove = pos.opponentColor;
    generateMoves(pos, engine.lists, personPly, engine.iterationDepth);
}

// Records, applies and shows the person's legal move.
void playEnteredMove(Game& g, const Move& m, Square computerKing) {
    GameState& progress = g.progress;
    Console& con = *g.console;
    const Color me = g.pos.opponentColor;

    generatePersonMoves(g.pos, g.engine);
    const std::string notation = personNotation(g.pos, g.engine, m, computerKing);
    if (notation == g.engine.think.predictedReplyNotation) progress.predictedReplyPlayed = true;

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

bool isLegalEntry(const Position& pos, const Move& m) {
    if (!onBoard(m.from()) || !onBoard(m.to())) return false;
    const Color me = pos.opponentColor;
    const PieceCode mover = pos.board[m.fromFile][m.fromRow];
    if (pieceColor(mover) != me) return false;
    if (pieceColor(pos.board[m.toFile][m.toRow]) == me) return false;
    // The tests play on a copy; the person's castling reads attack maps of this position.
    Position work = pos;
    AttackMaps maps;
    buildAttackMaps(work, maps);
    if (pieceKind(mover) != Queen) return passesTest(work, maps, m);
    work.board[m.fromFile][m.fromRow] = makePiece(Bishop, me);
    if (passesTest(work, maps, m)) return true;
    work.board[m.fromFile][m.fromRow] = makePiece(Rook, me);
    return passesTest(work, maps, m);
}

void enterMove(Game& g) {
    Position& pos = g.pos;
    g.progress.predictedReplyPlayed = false;
    buildPieceList(pos);
    const Square computerKing{pos.kingFile[pos.computerColor], pos.kingRow[pos.computerColor]};

    g.engine.iterationDepth = 2;
    generatePersonMoves(pos, g.engine);
    // Out of check the list may hold only moves that leave the king attacked:
    // that is stalemate, and it ends the game as checkmate does.
    if (g.engine.lists.moveCount[personPly] == 0 || !hasLegalMove(pos, g.engine)) {
        g.progress.gameOver = true;
        g.gameEnd = inCheck(pos, g.engine.attacks, pos.opponentColor) ? GameEnd::PersonCheckmated
                                                                      : GameEnd::Stalemate;
        return;
    }

    const EntryScreen screen{*g.console, g.mouse, g.pointer(), pos.board, &g.notices};
    const bool typed = g.settings.useKeyboard || g.mouse == nullptr;
    if (!typed && !g.mouse->present()) {
        waitWithoutMouse(screen);
        quitGame(g.progress);
        return;
    }
    for (;;) {
        std::string text;
        if (!readMoveText(screen, typed, text)) {
            quitGame(g.progress);
            return;
        }
        const Move m = makeMove(text[0] - 'a' + 1, 9 - (text[1] - '0'), text[2] - 'a' + 1,
                                9 - (text[3] - '0'));
        if (isLegalEntry(pos, m)) {
            playEnteredMove(g, m, computerKing);
            return;
        }
        clearClickNotices(*g.console, g.notices);
        showIllegal(*g.console, text);
    }
}

}  // namespace vantrell
