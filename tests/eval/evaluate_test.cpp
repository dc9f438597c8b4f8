// Whole scores: material and view, the hanging-piece rule and the repetition rule.
#include <gtest/gtest.h>

#include <string_view>

#include "eval_board.h"

namespace vantrell {
namespace {

using testing::scoreOf;
using testing::setUpBoard;

constexpr std::string_view startPlacement = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

std::int32_t scoreWith(std::string_view placement, Color computerColor, std::int16_t argument) {
    Engine e;
    setUpBoard(e, placement, computerColor);
    return evaluate(e, argument);
}

TEST(EvaluateTest, TwoBareKingsScoreZero) {
    for (std::string_view kings :
         {"4k3/8/8/8/8/8/8/4K3", "k7/8/8/8/8/8/8/7K", "8/8/3k4/8/8/4K3/8/8"}) {
        for (Color c : {White, Black}) {
            for (std::int16_t argument = 0; argument < 4; ++argument) {
                EXPECT_EQ(scoreWith(kings, c, argument), 0) << kings;
            }
        }
    }
}

TEST(EvaluateTest, StartPositionFavoursBlackByTheUnmovedPawns) {
    // Everything is symmetric except the unmoved-pawn penalty: eight White pawns
    // pay 10 each, of the Black pawns only d7 and e7.
    EXPECT_EQ(scoreWith(startPlacement, White, 0), -60);
    EXPECT_EQ(scoreWith(startPlacement, Black, 0), 60);
    EXPECT_EQ(scoreWith(startPlacement, White, 1), 60);
}

TEST(EvaluateTest, SmallPositionAddsUp) {
    // White Ke1 Nd5 against Black Ke8 pe6, Black to move: the knight hangs to the
    // pawn (-330 - 165) and has 32 of terms, the White king 18; the Black king has
    // 18, the isolated weak e6 pawn -14; material 5100 against 5330.
    // Black's view: (18 - 14 + 5100) - (18 + 32 - 495 + 5330) = 219.
    constexpr std::string_view placement = "4k3/8/4p3/3N4/8/8/8/4K3";
    EXPECT_EQ(scoreWith(placement, Black, 0), 219);
    EXPECT_EQ(scoreWith(placement, White, 1), 219);
    EXPECT_EQ(scoreWith(placement, Black, 2), 219);
}

TEST(EvaluateTest, TheArgumentsParityPicksTheView) {
    // With nothing that depends on which side the computer plays, an odd argument
    // for one colour is the even argument for the other.
    for (std::string_view placement :
         {startPlacement, std::string_view("4k3/8/4p3/3N4/8/8/8/4K3"),
          std::string_view("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R"),
          std::string_view("8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8")}) {
        for (std::int16_t argument = 0; argument < 4; ++argument) {
            const std::int32_t white = scoreWith(placement, White, argument);
            EXPECT_EQ(white, scoreWith(placement, Black, argument + 1)) << placement;
            EXPECT_EQ(white, scoreWith(placement, White, argument + 2)) << placement;
        }
    }
}

TEST(EvaluateTest, PiecesOfTheSideNotToMoveHang) {
    // The argument says who is to move; only the other side's pieces are looked at.
    const struct {
        std::string_view placement;
        std::string_view square;
        std::int16_t hangsAt;  // the argument for which the piece's side is not to move
        int expected;
        std::string_view how;
    } cases[] = {
        {"k7/8/8/8/3n4/4P3/8/7K", "d4", 0, -495, "knight attacked by a pawn, undefended"},
        {"k7/8/8/2p5/3n4/4P3/8/7K", "d4", 0, -330, "knight attacked by a pawn, defended"},
        {"k7/8/8/2p5/3r4/4K3/8/8", "d4", 0, -520, "rook attacked by the king only, defended"},
        {"k7/8/8/8/3r4/4K3/8/8", "d4", 0, -780, "rook attacked by the king only, undefended"},
        {"k7/8/8/2p5/3q4/4K3/8/8", "d4", 0, -980, "queen attacked by the king only, defended"},
        {"k7/8/8/8/3p4/4P3/8/7K", "d4", 0, -50, "pawn attacked by a pawn: half its value"},
        {"k7/8/8/8/3q4/8/8/3R3K", "d4", 0, -1470, "queen attacked by a rook, undefended"},
        {"k7/8/8/8/3r4/8/8/3Q3K", "d4", 0, -260, "rook attacked by a queen, undefended"},
        {"k7/8/8/2p5/3n4/8/8/6BK", "d4", 0, 0, "knight attacked by a bishop, defended"},
        {"k7/8/8/2p2N2/3b4/8/8/3R3K", "d4", 0, -165, "bishop: two attackers, one defender"},
        {"8/8/8/8/8/8/8/K2k3R", "d1", 0, -2500, "a king in check loses half its value"},
        {"k7/8/8/8/3n4/8/4Q3/7K", "e2", 1, -1470, "White queen attacked, Black to move"},
    };
    for (const auto& c : cases) {
        Engine e;
        setUpBoard(e, c.placement, White);
        EXPECT_EQ(scoreOf(e, c.hangsAt).hanging(c.square), c.expected) << c.how;
        // With the piece's own side to move the piece is not looked at.
        const auto otherArgument = static_cast<std::int16_t>(1 - c.hangsAt);
        EXPECT_EQ(scoreOf(e, otherArgument).hanging(c.square), 0) << c.how;
    }
}

// The start position after both sides have shuffled their king's knights out and
// back twice; move 5 has White's g1f3 already played.
void setUpShuffle(Engine& e, Color computerColor) {
    setUpBoard(e, startPlacement, computerColor);
    auto& recent = e.game.recentMoves;
    for (int row = 1; row <= 4; ++row) {
        const bool out = row % 2 == 1;
        recent[row][White] = coordTextFrom(out ? "g1f3" : "f3g1");
        recent[row][Black] = coordTextFrom(out ? "g8f6" : "f6g8");
    }
    recent[5][White] = coordTextFrom("g1f3");
    e.game.moveNumber = 6;
}

// Puts move as the root move being searched, at position 3 of the root list.
void searchRootMove(Engine& e, std::string_view move) {
    Move m;
    ASSERT_TRUE(parseCoordText(move, m));
    e.lists.moveList[1][3] = m;
    e.lists.moveCount[1] = 3;
    e.make.rootMoveNumber = 3;
}

TEST(RepetitionTest, RepeatingTheShuffleScoresADraw) {
    Engine e;
    setUpShuffle(e, White);
    searchRootMove(e, "g1f3");
    for (std::int16_t argument = 0; argument < 4; ++argument) EXPECT_EQ(evaluate(e, argument), 0);

    searchRootMove(e, "e2e4");
    EXPECT_EQ(evaluate(e, 0), -60);

    // The computer playing White does not need White's fifth move to match.
    setUpShuffle(e, White);
    searchRootMove(e, "g1f3");
    e.game.recentMoves[5][White] = coordTextFrom("e2e4");
    EXPECT_EQ(evaluate(e, 0), 0);

    setUpShuffle(e, Black);
    searchRootMove(e, "g8f6");
    EXPECT_EQ(evaluate(e, 0), 0);
    EXPECT_EQ(evaluate(e, 1), 0);
}

TEST(RepetitionTest, NoDrawUnlessTheWholePatternRepeats) {
    Engine e;
    setUpShuffle(e, White);
    searchRootMove(e, "g1f3");
    e.game.moveNumber = 4;
    EXPECT_EQ(evaluate(e, 0), -60) << "never before move 5";
    e.game.moveNumber = 5;
    EXPECT_EQ(evaluate(e, 0), 0);

    setUpShuffle(e, White);
    searchRootMove(e, "g1f3");
    e.game.recentMoves[2][Black] = coordTextFrom("b8c6");
    EXPECT_EQ(evaluate(e, 0), -60) << "Black's moves differ";

    // For Black, White must also have started the third round with the same move.
    setUpShuffle(e, Black);
    searchRootMove(e, "g8f6");
    e.game.recentMoves[5][White] = coordTextFrom("e2e4");
    EXPECT_EQ(evaluate(e, 0), 60);
}

}  // namespace
}  // namespace vantrell
