/*
 * Checks what happens once a move has been chosen, without running a search. A test loads a
 * position, writes the decision into the engine's fields with decide(), and lets
 * playComputerMove() carry it out; book moves go in directly as coordinates. The results are then
 * read from the board, the move lists, the game record, the console's tones and the messages sent
 * to the server. Move lists and the move number must be set before the move is played, because
 * repetition and numbering depend on them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/computer_move.h"
#include "think_fixture.h"

namespace vantrell::thinktest {
namespace {

// Stands in for the search, so that each test controls the exact move, score and line.
class PlayTest : public ThinkFixture {
  protected:
    // Puts a decision in place as the think driver leaves it: the move, its score
    // and a completed root line of the given texts.
    void decide(const char* move, std::int32_t score, std::vector<const char*> line) {
        g.engine.search.rootBestMove = mv(move);
        g.engine.search.rootScore = score;
        g.engine.think.lineAborted = false;
        // The length is one past the last used index, as the texts start at 1: Nf3 e5 Nxe5 fills 1
        // to 3 and gives 4.
        g.engine.pv.pvLength[1] = static_cast<std::int16_t>(line.size() + 1);
        for (std::size_t i = 0; i < line.size(); ++i) g.engine.pv.pvText[i + 1][1].assign(line[i]);
        g.engine.pv.pvMove[1][1] = mv(move);
    }
};

TEST_F(PlayTest, RecordEntries) {
    load("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    g.progress.moveNumber = 12;
    // Captures by reference, so each call formats whatever decide() or a direct assignment has set
    // last.
    const auto entry = [&] {
        return computerMoveEntry(g.engine, g.pos.computerColor, g.progress.moveNumber);
    };
    // Scores are in hundredths, so 25 prints as 0.25. The first text is the move itself, which
    // leaves the pv empty.
    decide("g1f3", 25, {"Nf3"});
    EXPECT_EQ(entry(), "12. Nf3 {score : 0.25 pv : }");

    decide("g1f3", -150, {"Nf3", "e5", "Nxe5"});
    EXPECT_EQ(entry(), "12. Nf3 {score : -1.50 pv : e5 Nxe5}");

    // An aborted search: the line comes from the best line of its last root move.
    g.engine.think.lineAborted = true;
    // Index 1 belongs to the root move, so a length of 2 leaves one reply, d5. The older e5 Nxe5
    // must not appear.
    g.engine.search.bestLineLength = 2;
    g.engine.search.bestLineNotation[2].assign("d5");
    EXPECT_EQ(entry(), "12. Nf3 {score : -1.50 pv : d5}");

    // An entry for Black carries no move number.
    g.pos.computerColor = Black;
    g.engine.think.lineAborted = false;
    decide("g8f6", 9999995, {"Nf6", "e5", "Ng4"});
    EXPECT_EQ(entry(), "Nf6 {score : 99999.95 pv : e5 Ng4}");
}

TEST_F(PlayTest, HistoryAndRecordAfterMoveFive) {
    load("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    g.progress.moveNumber = 7;
    for (int row = 1; row <= 5; ++row) {
        g.progress.recentMoves[row][White] = coordTextFrom("a2a3");
        g.progress.recentMoves[row][Black] = coordTextFrom("a7a6");
    }
    // A distinct move in row 2 makes the slide visible: it must turn up in row 1, while the new
    // move takes row 5.
    g.progress.recentMoves[2][White] = coordTextFrom("b2b3");
    decide("g1f3", 0, {"Nf3"});
    playComputerMove(g);
    // White's move slides the five-move window first.
    EXPECT_EQ(g.progress.recentMoves[1][White].str(), "b2b3");
    EXPECT_EQ(g.progress.recentMoves[5][White].str(), "g1f3");
    EXPECT_EQ(g.progress.moveHistory[7][White].str(), "g1f3");
    // The number stays at 7 because Black has still to answer.
    EXPECT_EQ(g.progress.moveNumber, 7);
    EXPECT_EQ(g.record.gameRecord, "7. Nf3 {score : 0.00 pv : }");
    EXPECT_EQ(g.record.lastRecordedColor, White);
}

// Prepares move lists in which the position after g1f3 has already occurred at moves 1 and 3, so
// playing it at move 5 makes the third time.
class RepetitionTest : public PlayTest {
  protected:
    // White has played g1f3 f3g1 twice against g8f6 f6g8 and is to play g1f3 again.
    void setUpRepetition() {
        // The start position is also the true position after the four listed move pairs, since
        // both knights are back home.
        load("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        const char* white[] = {"g1f3", "f3g1", "g1f3", "f3g1"};
        const char* black[] = {"g8f6", "f6g8", "g8f6", "f6g8"};
        for (int n = 1; n <= 4; ++n) {
            g.progress.moveHistory[n][White] = g.progress.recentMoves[n][White] =
                coordTextFrom(white[n - 1]);
            g.progress.moveHistory[n][Black] = g.progress.recentMoves[n][Black] =
                coordTextFrom(black[n - 1]);
        }
        g.progress.moveNumber = 5;
    }
};

TEST_F(RepetitionTest, ThirdRepetitionIsClaimedLocally) {
    setUpRepetition();
    decide("g1f3", 0, {"Nf3", "Nf6"});
    playComputerMove(g);
    EXPECT_TRUE(g.progress.gameOver);
    // Guards the index below: size() - 2 would wrap around with fewer than two tones.
    ASSERT_GE(con.tones.size(), 2u);
    const auto& tones = con.tones;
    // The claim is heard as 200 Hz followed by 100 Hz, each lasting 10 hundredths of the virtual
    // clock.
    EXPECT_EQ(tones[tones.size() - 2].hertz, 200);
    EXPECT_EQ(tones[tones.size() - 2].milliseconds, 100);
    EXPECT_EQ(tones.back().hertz, 100);
    EXPECT_EQ(tones.back().milliseconds, 100);
    EXPECT_EQ(g.record.gameRecord, "5. Nf3 {score : 0.00 pv : Nf6}");
    EXPECT_EQ(g.gameEnd, GameEnd::Repetition);
}

TEST_F(RepetitionTest, ADifferentMoveIsNoRepetition) {
    setUpRepetition();
    decide("b1c3", 0, {"Nc3"});
    playComputerMove(g);
    EXPECT_FALSE(g.progress.gameOver);
    // The 200 Hz tone marks a local claim, so its absence shows that none was made.
    for (const auto& tone : con.tones) EXPECT_NE(tone.hertz, 200);
}

TEST_F(RepetitionTest, ServerModeSendsDraw) {
    setUpRepetition();
    serverMode();
    // The server's text has to be supplied beforehand, as the test cannot add input while
    // playComputerMove() runs.
    link.arrive("\n\r<10>\n\r>10<\n\rfics% fics% fics% fics% ");
    decide("g1f3", 0, {"Nf3"});
    playComputerMove(g);
    // Sending the draw claim does not end the game on this side.
    EXPECT_FALSE(g.progress.gameOver);
    ASSERT_FALSE(link.sent.empty());
    EXPECT_EQ(link.sent.back(), "draw");
    for (const auto& tone : con.tones) EXPECT_NE(tone.hertz, 200);
    EXPECT_EQ(g.gameEnd, GameEnd::None);
}

// On the server a won game is not given away: from +1.00 on the repetition
// is played (the opponent may still claim it) but not claimed.
TEST_F(RepetitionTest, NoClaimOnTheServerWhileAPawnAhead) {
    // 99 and 100 sit on either side of the limit: the first still claims, the second does not.
    for (const std::int32_t score : {-300, 0, 99, 100, 3600}) {
        // The move of the previous pass changed the board and the lists, so both are rebuilt, and
        // the sent messages are cleared.
        setUpRepetition();
        serverMode();
        link.sent.clear();
        link.arrive("\n\r<10>\n\r>10<\n\rfics% fics% fics% fics% ");
        decide("g1f3", score, {"Nf3"});
        playComputerMove(g);
        const bool claimed =
            std::find(link.sent.begin(), link.sent.end(), "draw") != link.sent.end();
        EXPECT_EQ(claimed, score < 100) << score;
        // The move itself must be played whether or not the draw is claimed.
        EXPECT_FALSE(g.progress.moveHistory[5][White].empty()) << score;
    }
}

TEST_F(RepetitionTest, BlackRepeatingIsClaimedToo) {
    // The knight already stands on f3 with Black to move, so White's list has five moves and
    // Black's four.
    load("rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq - 0 1");
    const char* white[] = {"g1f3", "f3g1", "g1f3", "f3g1", "g1f3"};
    const char* black[] = {"g8f6", "f6g8", "g8f6", "f6g8"};
    for (int n = 1; n <= 5; ++n) g.progress.recentMoves[n][White] = coordTextFrom(white[n - 1]);
    for (int n = 1; n <= 4; ++n) g.progress.recentMoves[n][Black] = coordTextFrom(black[n - 1]);
    g.progress.moveNumber = 5;
    decide("g8f6", 0, {"Nf6"});
    playComputerMove(g);
    // Black's move completes the pair, which raises the number from 5 to 6.
    EXPECT_EQ(g.progress.moveNumber, 6);
    EXPECT_TRUE(g.progress.gameOver);
}

TEST_F(PlayTest, UnderPromotionIsPlayedAsThePieceItNames) {
    load("8/4P3/8/8/8/8/k7/4K3 w - - 0 1");
    serverMode();
    link.arrive("\n\r<10>\n\r>10<\n\rfics% fics% fics% fics% ");
    // The coordinates e7e8 do not name a piece; the rook comes from the =R in the notation.
    decide("e7e8", 500, {"e8=R"});
    playComputerMove(g);
    // The first index is the file and the second counts ranks from the top, so e8 is [5][1] and e4
    // is [5][5].
    EXPECT_EQ(g.pos.board[5][1], WhiteRook);
    ASSERT_GE(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[1], "e7-e8=R");
    // The history keeps the bare coordinates, without the promotion piece.
    EXPECT_EQ(g.progress.moveHistory[1][White].str(), "e7e8");
    EXPECT_EQ(g.record.gameRecord, "1. e8=R {score : 5.00 pv : }");
}

TEST_F(PlayTest, UnderPromotionIsShownOnTheLargeBoard) {
    load("8/4P3/8/8/8/8/k7/4K3 w - - 0 1");
    decide("e7e8", 300, {"e8=N"});
    playComputerMove(g);
    EXPECT_EQ(g.pos.board[5][1], WhiteKnight);
    EXPECT_EQ(con.screen.cell(23, 3).ch, 'N');  // the square e8 of the large board
}

TEST_F(PlayTest, ServerMoveTexts) {
    // The squares come from the move and the promotion from the notation, whose capture and check
    // signs are dropped. Castling is sent as the king's move.
    EXPECT_EQ(serverMoveText(mv("e2e4"), "e4"), "e2-e4");
    EXPECT_EQ(serverMoveText(mv("e7d8"), "exd8=Q+"), "e7-d8=Q");
    EXPECT_EQ(serverMoveText(mv("e1g1"), "o-o"), "e1-g1");
}

TEST_F(PlayTest, BookMoves) {
    load("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    serverMode();
    // A refused book move returns false and sends nothing, whether it is illegal like e2e5 or
    // names no square like z9a1.
    EXPECT_FALSE(playBookMove(g, "e2e5"));  // not a move here
    EXPECT_FALSE(playBookMove(g, "z9a1"));
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(playBookMove(g, "e2e4"));
    EXPECT_EQ(g.pos.board[5][5], WhitePawn);
    // A book move has no search behind it, so its entry lacks the score and pv part.
    EXPECT_EQ(g.record.gameRecord, "1. e4");
    EXPECT_EQ(g.progress.moveHistory[1][White].str(), "e2e4");
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[0], "e2e4");
    EXPECT_EQ(link.sent[1], "whisper Opening Book");
}

TEST_F(PlayTest, BookMoveThatGivesCheck) {
    // With the d-pawn on d6, the diagonal from b5 to e8 is open, so the bishop gives check. Only
    // coordinates are passed in, so the plus sign must be worked out from the position.
    load("rnbqkbnr/ppp1pppp/3p4/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2");
    g.progress.moveNumber = 2;
    EXPECT_TRUE(playBookMove(g, "f1b5"));
    EXPECT_EQ(g.record.gameRecord, "2. Bb5+");
}

}  // namespace
}  // namespace vantrell::thinktest
