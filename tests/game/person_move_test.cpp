#include "game/person_move.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/types.h"
#include "console/board_display.h"
#include "console/screen_layout.h"
#include "support/game_fixture.h"

namespace vantrell {
namespace {

using testing::GameFixture;

constexpr const char* startFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

PieceCode at(const Game& g, const char* square) {
    return g.pos.board[square[0] - 'a' + 1][9 - (square[1] - '0')];
}

class MoveEntryTest : public GameFixture {
  protected:
    // Sets up the position, draws the board and types the keys.
    void play(const std::string& fen, Color person, const std::string& keys) {
        setUp(fen, person);
        drawBoard(con, g.pointer(), g.pos.board);
        con.pushKeys(keys);
        enterMove(g);
    }

    std::string promptRow() const { return con.screen.text(promptColumn, promptLine, promptWidth); }
    std::string messageRow() const {
        return con.screen.text(promptColumn, messageLine, messageWidth);
    }

    bool toneSounded(int hertz, int milliseconds) const {
        for (const auto& t : con.tones) {
            if (t.hertz == hertz && t.milliseconds == milliseconds) return true;
        }
        return false;
    }
};

TEST_F(MoveEntryTest, PromptEchoesTypedKeysInTheirColumnsAndQuitEndsTheGame) {
    play(startFen, White, "E2Eq");
    EXPECT_EQ(promptRow(), "Enter move : E2-Eq");
    EXPECT_EQ(con.screen.cell(44, 24).color, 2);   // the prompt in green
    EXPECT_EQ(con.screen.cell(57, 24).color, 14);  // the typed keys in yellow
    EXPECT_EQ(con.screen.cell(59, 24).ch, '-');
    EXPECT_TRUE(g.progress.quitRequested);
    EXPECT_TRUE(g.progress.gameOver);
    EXPECT_EQ(at(g, "e2"), WhitePawn);  // nothing was played
    EXPECT_TRUE(g.record.gameRecord.empty());
}

TEST_F(MoveEntryTest, KeysNotAcceptedAtTheirPositionAreIgnored) {
    // 'z', '9', 'e' at position 2, '0' and 'x' are all dropped without a sound.
    play(startFen, White, "z9e0e2xe!4");
    EXPECT_EQ(at(g, "e4"), WhitePawn);
    EXPECT_EQ(at(g, "e2"), Empty);
    EXPECT_FALSE(g.progress.gameOver);
    EXPECT_EQ(g.record.gameRecord, "1. e4");
    ASSERT_EQ(con.tones.size(), 1u);
    EXPECT_EQ(con.tones[0].hertz, 500);
    EXPECT_EQ(con.tones[0].milliseconds, 100);
}

// Cursor and function keys come as 0 and a scan code; the scan codes of PageDown,
// Insert, Up and Home are the letters Q, R, H and G, which must not count.
TEST_F(MoveEntryTest, KeysWithoutACharacterAreIgnoredWhole) {
    const std::string pageDown("\0Q", 2), insert("\0R", 2), up("\0H", 2), home("\0G", 2);
    play(startFen, White, pageDown + "e" + insert + "2" + up + home + "e4");
    EXPECT_FALSE(g.progress.quitRequested);
    EXPECT_EQ(g.pos.board[5][5], WhitePawn);
    EXPECT_TRUE(con.keys.empty());
    EXPECT_EQ(con.keysAfterScriptEnd, 0);
}

TEST_F(MoveEntryTest, BackspaceStepsBackAndBlanksItsColumns) {
    // Backspace at the first position does nothing; after two characters it also
    // takes the '-' away.
    play(startFen, White, "\b\be2\bq");
    EXPECT_EQ(promptRow(), "Enter move : eq   ");

    // For Black: e, backspace, d, 7, d, 5 enters d7d5.
    restart();
    play("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -", Black, "e\bd7d5");
    EXPECT_EQ(at(g, "d5"), BlackPawn);
    EXPECT_EQ(g.progress.moveNumber, 2);
}

TEST_F(MoveEntryTest, RedrawShowsTheBoardAndAnEmptyPrompt) {
    setUp(startFen, White);
    con.gotoXY(70, 10);
    con.write("X");
    con.pushKeys("e2rq");
    enterMove(g);
    EXPECT_EQ(con.screen.cell(70, 10).ch, ' ');  // the screen was cleared
    EXPECT_EQ(squareLetter(4, 1), 'q');          // and the board drawn
    EXPECT_EQ(squareLetter(5, 8), 'K');
    EXPECT_EQ(promptRow(), "Enter move : q    ");
}

TEST_F(MoveEntryTest, UpperCaseMoveIsPlayedAsLowerCase) {
    play(startFen, White, "G1F3");
    EXPECT_EQ(at(g, "f3"), WhiteKnight);
    EXPECT_EQ(g.record.gameRecord, "1. Nf3");
    EXPECT_EQ(g.progress.moveHistory[1][White].str(), "g1f3");
    EXPECT_EQ(squareLetter(6, 6), 'N');
    EXPECT_EQ(squareLetter(7, 8), ' ');
    EXPECT_EQ(promptRow(), std::string(18, ' '));
}

struct IllegalCase {
    const char* fen;
    const char* keys;
    const char* message;
};

TEST_F(MoveEntryTest, IllegalEntriesBeepAndSayWhy) {
    const std::vector<IllegalCase> cases = {
        {startFen, "e2e5", "e2-e5 : Illegal Move!"},  // a pawn cannot go three squares
        {startFen, "E2E5", "e2-e5 : Illegal Move!"},  // upper case is shown lower case
        {startFen, "e7e5", "e7-e5 : Illegal Move!"},  // not the person's piece
        {startFen, "e3e4", "e3-e4 : Illegal Move!"},  // an empty square
        {startFen, "a1a2", "a1-a2 : Illegal Move!"},  // onto the person's own piece
        {startFen, "d1d3", "d1-d3 : Illegal Move!"},  // the queen is blocked
        {startFen, "e1g1", "e1-g1 : Illegal Move!"},  // castling through pieces
        // The bishop on e2 is pinned against the king by the rook on e8.
        {"4r1k1/8/8/8/8/8/4B3/4K3 w - -", "e2d3", "e2-d3 : Illegal Move!"},
        // Castling out of check.
        {"4r1k1/8/8/8/8/8/8/R3K2R w KQ -", "e1g1", "e1-g1 : Illegal Move!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        restart();
        play(c.fen, White, std::string(c.keys) + "q");
        EXPECT_EQ(messageRow(), c.message);
        EXPECT_EQ(con.screen.cell(44, 25).color, 1);  // blue
        EXPECT_TRUE(toneSounded(100, 200));
        EXPECT_TRUE(g.progress.quitRequested);  // the entry went on after the message
        EXPECT_EQ(promptRow(), "Enter move : q    ");
    }
}

TEST_F(MoveEntryTest, IllegalMessageStaysUntilALegalMoveClearsIt) {
    play(startFen, White, "e2e5e2e4");
    EXPECT_EQ(at(g, "e4"), WhitePawn);
    EXPECT_EQ(messageRow(), std::string(21, ' '));
    EXPECT_EQ(promptRow(), std::string(18, ' '));
}

TEST_F(MoveEntryTest, QueenMovesAsBishopOrRookAndStaysAQueen) {
    const char* fen = "4k3/8/8/8/8/8/8/3QK3 w - -";
    play(fen, White, "d1g4");  // diagonal
    EXPECT_EQ(at(g, "g4"), WhiteQueen);
    EXPECT_EQ(g.record.gameRecord, "1. Qg4");

    restart();
    play(fen, White, "d1d7");  // straight, with check
    EXPECT_EQ(at(g, "d7"), WhiteQueen);
    EXPECT_EQ(g.record.gameRecord, "1. Qd7+");

    restart();
    play(fen, White, "d1e3q");  // a knight's jump is neither
    EXPECT_EQ(messageRow(), "d1-e3 : Illegal Move!");
    EXPECT_EQ(at(g, "d1"), WhiteQueen);
    EXPECT_EQ(at(g, "e3"), Empty);
}

TEST_F(MoveEntryTest, PinnedQueenMayMoveAlongThePinOnly) {
    const char* fen = "4r1k1/8/8/8/8/8/4Q3/4K3 w - -";
    play(fen, White, "e2d3e2e5");
    EXPECT_EQ(messageRow(), std::string(21, ' '));
    EXPECT_TRUE(toneSounded(100, 200));  // d3 was refused
    EXPECT_EQ(at(g, "e5"), WhiteQueen);
    EXPECT_EQ(at(g, "e2"), Empty);
}

TEST_F(MoveEntryTest, PersonCastlesBothWays) {
    play("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", White, "e1g1");
    EXPECT_EQ(at(g, "g1"), WhiteKing);
    EXPECT_EQ(at(g, "f1"), WhiteRook);
    EXPECT_EQ(at(g, "h1"), Empty);
    EXPECT_EQ(squareLetter(6, 8), 'R');
    EXPECT_EQ(squareLetter(8, 8), ' ');
    EXPECT_TRUE(g.pos.kingMoved[White]);
    EXPECT_TRUE(g.pos.hasCastled[White]);
    EXPECT_FALSE(g.pos.kingRookMoved[White]);
    EXPECT_EQ(g.record.gameRecord, "1. o-o");

    // Queen side for Black, with b8 attacked: the person's castling allows that.
    restart();
    play("r3k3/8/8/8/8/8/8/1R2K3 b q -", Black, "e8c8");
    EXPECT_EQ(at(g, "c8"), BlackKing);
    EXPECT_EQ(at(g, "d8"), BlackRook);
    EXPECT_EQ(at(g, "a8"), Empty);
    EXPECT_EQ(fileText("game.0"), " o-o-o\r\n");
}

TEST_F(MoveEntryTest, EnPassantRemovesThePawnBeside) {
    play("4k3/8/8/3pP3/8/8/8/4K3 w - d6", White, "e5d6");
    EXPECT_EQ(at(g, "d6"), WhitePawn);
    EXPECT_EQ(at(g, "d5"), Empty);
    EXPECT_EQ(squareLetter(4, 4), ' ');
    EXPECT_EQ(g.record.gameRecord, "1. exd6");

    // Without the double step the same capture is refused.
    restart();
    play("4k3/8/8/3pP3/8/8/8/4K3 w - -", White, "e5d6q");
    EXPECT_EQ(messageRow(), "e5-d6 : Illegal Move!");
}

TEST_F(MoveEntryTest, DoubleStepMarksThePawnForEnPassant) {
    play(startFen, White, "c2c4");
    EXPECT_TRUE(g.pos.doublePushed[White][3]);
}

struct PromotionCase {
    const char* fen;
    const char* keys;
    const char* square;
    const char* entry;
};

TEST_F(MoveEntryTest, PromotionGivesAQueenAndSaysSo) {
    const std::vector<PromotionCase> cases = {
        {"3r4/4P1k1/8/8/8/8/8/4K3 w - -", "e7d8", "d8", "1. exd8=Q"},
        {"3r3k/4P3/8/8/8/8/8/4K3 w - -", "e7d8", "d8",
         "1. exd8=Q+"},  // the queen checks on the rank
        {"7k/4P3/8/8/8/8/8/4K3 w - -", "e7e8", "e8", "1. e8=Q+"},
        {"k7/8/8/8/8/8/8/4K3 w - -", "e1e2", "e2", "1. Ke2"},  // no pawn: plain notation
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        restart();
        play(c.fen, White, c.keys);
        EXPECT_EQ(g.record.gameRecord, c.entry);
        if (std::string(c.entry).find('=') != std::string::npos) {
            EXPECT_EQ(at(g, c.square), WhiteQueen);
        }
    }

    // Black promotes on rank 1.
    restart();
    play("4k3/8/8/8/8/8/p7/4K3 b - -", Black, "a2a1");
    EXPECT_EQ(at(g, "a1"), BlackQueen);
    EXPECT_EQ(fileText("game.0"), " a1=Q+\r\n");
}

TEST_F(MoveEntryTest, PredictedReplyIsRecognisedByItsNotation) {
    for (const auto& [keys, played] : {std::pair{"e7e5", true}, std::pair{"c7c5", false}}) {
        SCOPED_TRACE(keys);
        restart();
        setUp("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -", Black);
        g.engine.think.predictedReplyNotation = "e5";
        g.progress.predictedReplyPlayed = true;  // cleared by every entry first
        con.pushKeys(keys);
        enterMove(g);
        EXPECT_EQ(g.progress.predictedReplyPlayed, played);
    }
}

TEST_F(MoveEntryTest, BlackMoveCompletesTheRecordLineAndHistory) {
    setUp("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -", Black);
    g.record.gameNumber = 3;
    g.record.gameRecord = "1. e4";
    con.pushKeys("g8f6");
    enterMove(g);
    EXPECT_EQ(fileText("game.3"), "1. e4 Nf6\r\n");
    EXPECT_TRUE(g.record.gameRecord.empty());
    EXPECT_EQ(g.progress.moveHistory[1][Black].str(), "g8f6");
    EXPECT_EQ(g.progress.recentMoves[1][Black].str(), "g8f6");
    EXPECT_EQ(g.progress.moveNumber, 2);
}

TEST_F(MoveEntryTest, NoLegalMoveEndsTheGameWithoutAPrompt) {
    const std::vector<const char*> fens = {
        "k7/8/1Q6/8/8/8/8/7K b - -",      // stalemate: the king's moves are all attacked
        "k7/1p1N4/1P6/8/8/8/8/7K b - -",  // stalemate with a blocked pawn
        "R5k1/5ppp/8/8/8/8/8/6K1 b - -",  // checkmate
    };
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        restart();
        setUp(fen, Black);
        con.pushKeys("a8b8");
        enterMove(g);
        EXPECT_TRUE(g.progress.gameOver);
        EXPECT_FALSE(g.progress.quitRequested);
        EXPECT_EQ(con.keys.size(), 4u);  // no key was read
        EXPECT_EQ(con.screen.text(44, 24, 5), "     ");
    }
}

}  // namespace
}  // namespace vantrell
