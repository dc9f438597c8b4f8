// Whole scores: material and view, and the hanging-piece rule.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "eval_board.h"

namespace vantrell {
namespace {

using testing::chessFor;
using testing::scoreOf;

constexpr std::string_view startWhite = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
constexpr std::string_view startBlack = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -";

TEST(EvaluateTest, TwoBareKingsScoreZero) {
    for (std::string_view kings :
         {"4k3/8/8/8/8/8/8/4K3", "k7/8/8/8/8/8/8/7K", "8/8/3k4/8/8/4K3/8/8"}) {
        for (std::string_view side : {" w - -", " b - -"}) {
            const std::string fen = std::string(kings) + std::string(side);
            EXPECT_EQ(scoreOf(fen), 0) << fen;
        }
    }
}

TEST(EvaluateTest, StartPositionFavoursBlackByTheUnmovedPawns) {
    // Everything is symmetric except the unmoved-pawn penalty: eight White pawns
    // pay 10 each, of the Black pawns only d7 and e7.
    EXPECT_EQ(scoreOf(startWhite), -60);
    EXPECT_EQ(scoreOf(startBlack), 60);
}

TEST(EvaluateTest, SmallPositionAddsUp) {
    // White Ke1 Nd5 against Black Ke8 pe6, Black to move: the knight hangs to the
    // pawn (-330 - 165) and has 32 of terms, the White king 18; the Black king has
    // 18, the isolated weak e6 pawn -14; material 5100 against 5330.
    // Black's view: (18 - 14 + 5100) - (18 + 32 - 495 + 5330) = 219.
    EXPECT_EQ(scoreOf("4k3/8/4p3/3N4/8/8/8/4K3 b - -"), 219);
}

TEST(EvaluateTest, TheSideToMoveNotTheComputerPicksTheView) {
    // Nothing in the score depends on which side the computer plays.
    for (std::string_view fen :
         {startWhite, startBlack, std::string_view("4k3/8/4p3/3N4/8/8/8/4K3 w - -"),
          std::string_view("4k3/8/4p3/3N4/8/8/8/4K3 b - -"),
          std::string_view("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -"),
          std::string_view("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq -"),
          std::string_view("8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -"),
          std::string_view("8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 b - -")}) {
        const auto chess = chessFor(fen);
        const std::int32_t asComputer = scoreOf(*chess).score;
        chess->pos.computerColor = otherColor(chess->pos.computerColor);
        chess->pos.opponentColor = otherColor(chess->pos.opponentColor);
        EXPECT_EQ(scoreOf(*chess).score, asComputer) << fen;
    }
}

TEST(EvaluateTest, PiecesOfTheSideNotToMoveHang) {
    // Only the pieces of the side that has just moved are looked at.
    const struct {
        std::string_view fen;  // the side to move is the piece's opponent
        std::string_view square;
        int expected;
        std::string_view how;
        // The position is read with the other side to move, then handed over: no
        // game reaches it (the side not to move in check), but the evaluation
        // still scores it.
        bool pastTheReader = false;
    } cases[] = {
        {"k7/8/8/8/3n4/4P3/8/7K w - -", "d4", -495, "knight attacked by a pawn, undefended"},
        {"k7/8/8/2p5/3n4/4P3/8/7K w - -", "d4", -330, "knight attacked by a pawn, defended"},
        {"k7/8/8/2p5/3r4/4K3/8/8 w - -", "d4", -520, "rook attacked by the king only, defended"},
        {"k7/8/8/8/3r4/4K3/8/8 w - -", "d4", -780, "rook attacked by the king only, undefended"},
        {"k7/8/8/2p5/3q4/4K3/8/8 w - -", "d4", -980, "queen attacked by the king only, defended"},
        {"k7/8/8/8/3p4/4P3/8/7K w - -", "d4", -50, "pawn attacked by a pawn: half its value"},
        {"k7/8/8/8/3q4/8/8/3R3K w - -", "d4", -1470, "queen attacked by a rook, undefended"},
        {"k7/8/8/8/3r4/8/8/3Q3K w - -", "d4", -260, "rook attacked by a queen, undefended"},
        {"k7/8/8/2p5/3n4/8/8/6BK w - -", "d4", 0, "knight attacked by a bishop, defended"},
        {"k7/8/8/2p2N2/3b4/8/8/3R3K w - -", "d4", -165, "bishop: two attackers, one defender"},
        {"8/8/8/8/8/8/8/K2k3R b - -", "d1", -2500, "a king in check loses half its value", true},
        {"k7/8/8/8/3n4/8/4Q3/7K b - -", "e2", -1470, "White queen attacked, Black to move"},
    };
    for (const auto& c : cases) {
        const auto chess = chessFor(c.fen);
        if (c.pastTheReader) chess->pos.sideToMove = otherColor(chess->pos.sideToMove);
        EXPECT_EQ(scoreOf(*chess).hanging(c.square), c.expected) << c.how;
        // With the piece's own side to move the piece is not looked at.
        chess->pos.sideToMove = otherColor(chess->pos.sideToMove);
        EXPECT_EQ(scoreOf(*chess).hanging(c.square), 0) << c.how;
    }
}

}  // namespace
}  // namespace vantrell
