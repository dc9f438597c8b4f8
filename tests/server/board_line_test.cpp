/*
 * Feeds board lines, the server's description of a position, to applyBoardLine and checks what
 * becomes of the game: board, colours, castling and en-passant flags, move history, recent moves,
 * clocks and game file. gameOn sets up a position, boardAfter works out the board a move field
 * should lead to, lineOf turns that board into a line, and flagChanges names the flags that differ
 * afterwards. Relation 1 means the opponent has just moved, and only then is the move marked,
 * remembered and recorded. The last test sends such lines through the parser to play the start of
 * a game.
 */
#include "server/board_line.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/fen.h"
#include "game/apply_move.h"
#include "game/record.h"
#include "support/chess_fixture.h"
#include "support/temp_dir.h"

namespace vantrell {
namespace {

using testing::mv;
using testing::readFileBytes;
using testing::TempDirectory;

constexpr const char* startFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// A game on the position of the FEN's first four fields, record number 0.
std::unique_ptr<Game> gameOn(const std::string& fen) {
    auto g = std::make_unique<Game>();
    setPieceValues(g->pos);
    std::string error;
    // A FEN that cannot be read fails the test but does not stop it; the game is returned all the
    // same.
    EXPECT_TRUE(readFen(fen, g->pos, &error)) << fen << ": " << error;
    return g;
}

// The board line showing board with the side to move, the relation and the move.
BoardLine lineOf(const Board& board, Color side, int relation, const std::string& previous) {
    BoardLine line;
    for (int row = 1; row <= 8; ++row) {
        for (int file = 1; file <= 8; ++file) {
            const PieceCode code = board[file][row];
            // The board is indexed by file and then row, from 1; the line by row and then file,
            // from 0. Row 1 is the eighth rank, so g1 is board[7][8] and ranks[7][6].
            line.ranks[row - 1][file - 1] = code == Empty ? '-' : pieceLetter(code);
        }
    }
    line.sideToMove = side;
    line.relation = relation;
    line.previousMove = previous;
    return line;
}

// The board after the previous move of the field, made by mover (a promotion
// makes the piece the field names).
Board boardAfter(const Position& pos, const std::string& field, Color mover) {
    Move m;
    PieceKind promotion = NoKind;
    // The field is read for the side to move after the move, hence the other colour. It matters
    // for castling: "o-o" names no squares, so only the colour tells which king moved.
    EXPECT_TRUE(previousMoveOf(field, otherColor(mover), m, promotion)) << field;
    Position after = pos;
    applyGameMove(after, m, mover);
    // applyGameMove is not told which piece was chosen, so the named piece is put on the target
    // square afterwards.
    if (promotion != NoKind) after.board[m.toFile][m.toRow] = makePiece(promotion, mover);
    return after.board;
}

// The castling and en-passant flags that differ between two positions, by name.
std::string flagChanges(const Position& a, const Position& b) {
    std::string text;
    // File 0 stands for a flag that is kept per colour only. The text tells that a flag differs,
    // not in which direction, and its order is fixed: White before Black, and within a colour the
    // order of the calls below.
    const auto note = [&](const char* name, Color c, bool differs, int file = 0) {
        if (!differs) return;
        if (!text.empty()) text += ' ';
        text += std::string(name) + (c == White ? "[White]" : "[Black]");
        if (file != 0) text += std::string("[") + fileLetter(file) + "]";
    };
    for (const Color c : {White, Black}) {
        note("kingMoved", c, a.kingMoved[c] != b.kingMoved[c]);
        note("kingRookMoved", c, a.kingRookMoved[c] != b.kingRookMoved[c]);
        note("queenRookMoved", c, a.queenRookMoved[c] != b.queenRookMoved[c]);
        note("hasCastled", c, a.hasCastled[c] != b.hasCastled[c]);
        for (int f = 1; f <= 8; ++f) {
            note("doublePushed", c, a.doublePushed[c][f] != b.doublePushed[c][f], f);
        }
    }
    return text;
}

TEST(BoardLineTest, TheOpponentsMoveIsMarkedRememberedAndRecorded) {
    struct Case {
        const char* what;
        const char* fen;       // before the move; its side to move made it
        const char* previous;  // the line's previous-move field
        int relation;
        int moveNumber;
        const char* pending;  // the program's White entry waiting in the record
        Color computer;
        const char* flags;     // the flags the line set
        const char* recorded;  // the record's pending entry, "|", the game file
    };
    const char* afterE4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3";
    // White's entry waits in the record until Black's move completes the line, which then goes to
    // the file with its line end; so text stands before the bar after White's move and behind it
    // after Black's. Castling is expected to set kingMoved alone, neither the rook's flag nor
    // hasCastled. The record names a move's origin only where needed: rooks on a8 and a4 both
    // reach a6, which gives R8a6, while only one reaches h6. A promotion without a named piece
    // becomes a queen.
    const Case cases[] = {
        {"White's double push", startFen, "P/e2-e4", 1, 1, "", Black, "doublePushed[White][e]",
         "1. e4|"},
        {"Black's double push after the program's e4", afterE4, "P/e7-e5", 1, 1,
         "1. e4 {score : 0.10 pv : e5}", White, "doublePushed[Black][e]",
         "|1. e4 {score : 0.10 pv : e5} e5\r\n"},
        {"a single step marks nothing", afterE4, "P/e7-e6", 1, 1, "1. e4", White, "",
         "|1. e4 e6\r\n"},
        {"the line after the program's own move", startFen, "P/e2-e4", -1, 1, "1. e4", White, "",
         "1. e4|"},
        {"an observer's line", startFen, "P/e2-e4", 0, 1, "1. e4", White, "", "1. e4|"},
        {"Black castles short", "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R b KQkq -", "o-o", 1, 5,
         "5. a3", White, "kingMoved[Black]", "|5. a3 o-o\r\n"},
        {"White castles long with check while b1 is attacked", "1r1k4/8/8/8/8/8/8/R3K3 w Q -",
         "o-o-o", 1, 12, "", Black, "kingMoved[White]", "12. o-o-o+|"},
        {"the rook from h1", "4k3/8/8/8/8/8/8/R3K2R w KQ -", "R/h1-h3", 1, 1, "", Black,
         "kingRookMoved[White]", "1. Rh3|"},
        {"the rook from a1", "4k3/8/8/8/8/8/8/R3K2R w KQ -", "R/a1-a5", 1, 1, "", Black,
         "queenRookMoved[White]", "1. Ra5|"},
        {"a rook from d1 marks nothing", "4k3/8/8/8/8/8/8/3RK3 w - -", "R/d1-d5", 1, 1, "", Black,
         "", "1. Rd5|"},
        {"Black's rooks on one file, the one from h8", "r3k2r/8/8/8/r7/8/8/4K3 b kq -", "R/h8-h6",
         1, 3, "3. Kf1", White, "kingRookMoved[Black]", "|3. Kf1 Rh6\r\n"},
        {"Black's rooks on one file, the one from a8", "r3k2r/8/8/8/r7/8/8/4K3 b kq -", "R/a8-a6",
         1, 3, "3. Kf1", White, "queenRookMoved[Black]", "|3. Kf1 R8a6\r\n"},
        {"two knights that reach d2", "4k3/8/8/8/8/5N2/8/1N2K3 w - -", "N/b1-d2", 1, 1, "", Black,
         "", "1. Nbd2|"},
        {"an under-promotion with check", "r7/1Pk5/8/8/8/8/8/4K3 w - -", "P/b7-a8=N", 1, 40, "",
         Black, "", "40. bxa8=N+|"},
        {"a promotion that names no piece", "4k3/6P1/8/8/8/8/8/4K3 w - -", "P/g7-g8", 1, 1, "",
         Black, "", "1. g8=Q+|"},
        {"Black under-promotes", "4k3/8/8/8/8/8/p2K4/8 b - -", "P/a2-a1=R", 1, 9, "9. Kd2", White,
         "", "|9. Kd2 a1=R\r\n"},
        {"en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", "P/e5-d6", 1, 1, "", Black, "", "1. exd6|"},
    };
    for (const Case& c : cases) {
        // A new directory for each case keeps the game.0 of one case from showing up in the next
        // one's comparison.
        TempDirectory dir;
        auto g = gameOn(c.fen);
        g->progress.moveNumber = static_cast<std::int16_t>(c.moveNumber);
        g->record.gameRecord = c.pending;
        // A copy, since applyBoardLine changes g->pos and the flags are compared with those from
        // before the line.
        const Position start = g->pos;
        const Color mover = start.sideToMove;
        const Board before = start.board;
        const Board after = boardAfter(start, c.previous, mover);
        ServerClocks clocks;

        applyBoardLine(*g, clocks, lineOf(after, otherColor(mover), c.relation, c.previous),
                       before);

        EXPECT_EQ(g->pos.board, after) << c.what;
        EXPECT_EQ(g->pos.sideToMove, otherColor(mover)) << c.what;
        EXPECT_EQ(g->pos.computerColor, c.computer) << c.what;
        EXPECT_EQ(g->pos.opponentColor, otherColor(c.computer)) << c.what;
        EXPECT_EQ(flagChanges(start, g->pos), c.flags) << c.what;
        EXPECT_EQ(g->record.gameRecord + "|" + readFileBytes("game.0"), c.recorded) << c.what;

        Move m;
        PieceKind promotion = NoKind;
        ASSERT_TRUE(previousMoveOf(c.previous, otherColor(mover), m, promotion));
        const bool opponents = c.relation == 1;
        // For other relations the history slot must stay empty, although the line names a move.
        // The move number rises only when the opponent is Black, whose move ends the pair:
        // castling at move 5 leaves 6, while White's e4 at move 1 leaves 1.
        EXPECT_EQ(g->progress.moveHistory[c.moveNumber][mover],
                  opponents ? coordText(m) : CoordText{})
            << c.what;
        EXPECT_EQ(g->progress.moveNumber, c.moveNumber + (opponents && mover == Black ? 1 : 0))
            << c.what;
    }
}

TEST(BoardLineTest, TheRecentMoveWindowSlidesBeforeWhitesSixthMoveOnly) {
    struct Case {
        Color opponent;
        int moveNumber;
        const char* window;  // rows 1..5, White's move then Black's
    };
    // From White's sixth move on, rows 2 to 5 first move up to rows 1 to 4, then the new move
    // overwrites White's half of row 5. Black's half keeps its old text until Black replies, so
    // move 6 leaves "w5whb5bl" in row 4 and "e2e4b5bl" in row 5. Black's move never slides the
    // window, as White's move of the same number has already made room.
    const Case cases[] = {
        {White, 5, "w1whb1bl w2whb2bl w3whb3bl w4whb4bl e2e4b5bl"},   // row 5 as it is
        {White, 6, "w2whb2bl w3whb3bl w4whb4bl w5whb5bl e2e4b5bl"},   // slides first
        {Black, 6, "w1whb1bl w2whb2bl w3whb3bl w4whb4bl w5whe7e5"},   // no slide
        {White, 70, "w2whb2bl w3whb3bl w4whb4bl w5whb5bl e2e4b5bl"},  // the last stored
        {White, 71, "w2whb2bl w3whb3bl w4whb4bl w5whb5bl e2e4b5bl"},  // past the history's end
    };
    for (const Case& c : cases) {
        TempDirectory dir;
        auto g =
            gameOn(c.opponent == White ? startFen
                                       : "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3");
        g->progress.moveNumber = static_cast<std::int16_t>(c.moveNumber);
        // Each cell gets a label of its own, such as w3wh or b3bl, so the result shows where every
        // row came from.
        for (int row = 1; row <= 5; ++row) {
            const std::string n = std::to_string(row);
            g->progress.recentMoves[row][White] = coordTextFrom("w" + n + "wh");
            g->progress.recentMoves[row][Black] = coordTextFrom("b" + n + "bl");
        }
        const char* field = c.opponent == White ? "P/e2-e4" : "P/e7-e5";
        const Board before = g->pos.board;
        ServerClocks clocks;
        applyBoardLine(
            *g, clocks,
            lineOf(boardAfter(g->pos, field, c.opponent), otherColor(c.opponent), 1, field),
            before);

        std::string window;
        for (int row = 1; row <= 5; ++row) {
            if (row > 1) window += ' ';
            window += g->progress.recentMoves[row][White].str() +
                      g->progress.recentMoves[row][Black].str();
        }
        EXPECT_EQ(window, c.window) << c.moveNumber;
        // Move 71 lies past the end of the history, so there is no slot to look at; for it, only
        // the window is checked.
        if (c.moveNumber <= maxHistoryMoves) {
            EXPECT_EQ(g->progress.moveHistory[c.moveNumber][c.opponent].str(),
                      c.opponent == White ? "e2e4" : "e7e5")
                << c.moveNumber;
        }
    }
}

TEST(BoardLineTest, BoardColoursClocksAndThePredictedReply) {
    TempDirectory dir;
    auto g = gameOn(startFen);
    const Board before = g->pos.board;
    // The line below names the same move, g1 to f3, which is what must set predictedReplyPlayed.
    g->engine.think.predictedReplyCoords = coordText(mv("g1f3"));

    // Letters set their squares, '-' empties one, any other character leaves it.
    BoardLine line = lineOf(before, Black, 1, "N/g1-f3");
    line.ranks[7][6] = '-';   // g1
    line.ranks[5][5] = 'N';   // f3
    line.ranks[4][4] = 'x';   // e4 stays empty
    line.ranks[7][0] = '?';   // a1 keeps its rook
    line.ranks[6][3] = '\0';  // d2 keeps its pawn
    // Both clocks lie outside the range of 16 bits and must stop at its ends. Plain narrowing
    // would turn 40000 into -25536 and change the sign.
    line.whiteClock = 40000;
    line.blackClock = -40000;
    line.incrementSeconds = 12;
    ServerClocks clocks;
    applyBoardLine(*g, clocks, line, before);
    Board expected = before;
    expected[7][8] = Empty;
    expected[6][6] = WhiteKnight;
    EXPECT_EQ(g->pos.board, expected);
    EXPECT_EQ(clocks.whiteClock, 32767);
    EXPECT_EQ(clocks.blackClock, -32768);
    EXPECT_EQ(clocks.incrementSeconds, 12);
    EXPECT_EQ(g->pos.computerColor, Black);  // relation 1, Black to move
    EXPECT_TRUE(g->progress.predictedReplyPlayed);

    // Relation -1 with Black to move: the program is White. Another move is no
    // predicted reply, and the first line of a game ("none") moves nothing.
    struct Case {
        int relation;
        Color side;
        const char* previous;
        Color computer;
    };
    // With relation 1 the program is the side to move; with each other relation listed here, 2
    // included, it is the opposite side.
    const Case cases[] = {
        {-1, Black, "P/e2-e4", White}, {1, White, "none", White},    {-1, White, "none", Black},
        {2, White, "none", Black},     {1, Black, "P/e2-e3", Black},
    };
    for (const Case& c : cases) {
        // The first line of this test set the flag. Clearing it for each case means a true value
        // afterwards can only come from that case's line.
        g->progress.predictedReplyPlayed = false;
        const GameState progress = g->progress;
        // The line shows the unchanged board even where it names a move, because these cases check
        // only colours, prediction and, for "none", the untouched history.
        applyBoardLine(*g, clocks, lineOf(before, c.side, c.relation, c.previous), before);
        EXPECT_EQ(g->pos.computerColor, c.computer) << c.relation << c.previous;
        EXPECT_EQ(g->pos.opponentColor, otherColor(c.computer)) << c.relation << c.previous;
        EXPECT_FALSE(g->progress.predictedReplyPlayed) << c.relation << c.previous;
        if (std::string(c.previous) == "none") {
            EXPECT_EQ(g->progress.moveHistory, progress.moveHistory);
            EXPECT_EQ(g->progress.moveNumber, progress.moveNumber);
        }
    }
}

TEST(BoardLineTest, AServerGameFileHoldsBothSidesMoves) {
    TempDirectory dir;
    auto g = gameOn(startFen);
    ServerClocks clocks;
    // The server's line for the present position after the move in field 27.
    const auto serverLine = [&](const Board& board, Color side, int relation,
                                const std::string& previous) {
        std::string text = "<12>";
        const BoardLine l = lineOf(board, side, relation, previous);
        // The rank is copied by its length of eight, so no terminating zero is needed.
        for (const auto& rank : l.ranks) text += " " + std::string(rank.data(), 8);
        text += side == White ? " W" : " B";
        // Apart from the board, side, relation and previous move, the fields are the same in each
        // line. The move number before the previous move stays 1 throughout, yet the game must end
        // at 3, so the count has to come from the game itself.
        text += " -1 1 1 1 1 0 7 Newton Vantrell " + std::to_string(relation) +
                " 2 12 39 39 119 122 1 " + previous + " (0:00) x 0 1 0";
        BoardLine parsed;
        EXPECT_TRUE(parseStyle12(text, parsed)) << text;
        return parsed;
    };
    // The opponent's line: the move is played on the board the program holds.
    const auto opponentPlays = [&](const char* field, Color opponent) {
        // Copied before the call, because applyBoardLine changes g->pos while it still needs the
        // board from before the move.
        const Board before = g->pos.board;
        applyBoardLine(
            *g, clocks,
            serverLine(boardAfter(g->pos, field, opponent), otherColor(opponent), 1, field),
            before);
    };
    // The program's move as the computer's move records and plays it, then the
    // server's line after it.
    const auto programPlays = [&](const char* coords, const char* entry, const char* field) {
        const Color me = g->pos.computerColor;
        const Move m = mv(coords);
        recordHalfMove(g->record, entry, me);
        applyGameMove(g->pos, m, me);
        // The move is remembered before the number goes up, so Black's reply is stored under the
        // same number as White's move.
        rememberMove(g->progress, m, me);
        if (me == Black) ++g->progress.moveNumber;
        // The program's move is already on the board, so the server's line shows nothing new. With
        // relation -1 it must not record or remember the move a second time.
        const Board before = g->pos.board;
        applyBoardLine(*g, clocks, serverLine(g->pos.board, otherColor(me), -1, field), before);
    };

    // This first line has to come before any move: White to move with relation -1 makes the
    // program Black, and programPlays takes its colour from there.
    applyBoardLine(*g, clocks, serverLine(g->pos.board, White, -1, "none"), g->pos.board);
    EXPECT_EQ(g->pos.computerColor, Black);
    opponentPlays("P/e2-e4", White);
    programPlays("e7e5", "e5 {score : 0.10 pv : Nf3}", "P/e7-e5");
    opponentPlays("N/g1-f3", White);
    programPlays("b8c6", "Nc6 {score : 0.05 pv : Bb5}", "N/b8-c6");
    opponentPlays("B/f1-b5", White);

    // Two pairs are complete and stand in the file, each with its line end. White's third move has
    // no reply yet, so it waits in gameRecord and the move number stays at 3.
    EXPECT_EQ(readFileBytes("game.0"),
              "1. e4 e5 {score : 0.10 pv : Nf3}\r\n2. Nf3 Nc6 {score : 0.05 pv : Bb5}\r\n");
    EXPECT_EQ(g->record.gameRecord, "3. Bb5");
    EXPECT_EQ(g->progress.moveHistory[1][White].str(), "e2e4");
    EXPECT_EQ(g->progress.moveHistory[2][Black].str(), "b8c6");
    EXPECT_EQ(g->progress.moveHistory[3][White].str(), "f1b5");
    EXPECT_EQ(g->progress.moveNumber, 3);
}

}  // namespace
}  // namespace vantrell
