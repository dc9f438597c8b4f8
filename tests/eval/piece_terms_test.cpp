// The positional terms of single pieces, each case worked out by hand from the
// tables. Positions with little material are endgames (non-pawn material below
// 2100); a few queens and rooks far away make the middlegame cases.
#include <gtest/gtest.h>

#include <string_view>

#include "eval_board.h"

namespace vantrell {
namespace {

using testing::at;
using testing::chessFor;
using testing::scoreOf;

// One FEN can serve several cases, because the expected value covers a single piece and not the
// whole score.
struct TermCase {
    std::string_view fen;
    std::string_view square;  // the piece whose terms are checked
    int expected;
    std::string_view how;  // the terms that make up the expected value
};

// Going through scoreOf also holds the position against the plain evaluation, so a case can fail
// there even when the expected term is right.
void expectTerms(const TermCase& c) {
    const auto chess = chessFor(c.fen);
    EXPECT_EQ(scoreOf(*chess).positional(c.square), c.expected) << c.fen << ": " << c.how;
}

// The two weak figures are separate: -6 is the charge with no attacker, -4 is added when no enemy
// pawn stands on the file. That is why the e7 pawn facing e6 has no -4. The -25 for a2 behind a3
// is the unmoved -10 and the blocked -15 together.
TEST(PawnTermsTest, StructureSquareAndUnmovedPawns) {
    const TermCase cases[] = {
        // Unmoved pawns: every White file, only d and e for Black.
        {"4k3/8/8/8/8/8/P7/4K3 w - -", "a2", -24, "isolated -8, weak -6 -4, square 4, unmoved -10"},
        {"4k3/8/8/8/8/8/7P/4K3 w - -", "h2", -24, "isolated -8, weak -6 -4, square 4, unmoved -10"},
        {"4k3/p7/8/8/8/8/8/4K3 w - -", "a7", -14, "isolated -8, weak -6 -4, square 4, not unmoved"},
        {"k7/3p4/8/8/8/8/8/4K3 w - -", "d7", -34,
         "isolated -14, weak -6 -4, square 0, unmoved -10"},
        {"k7/4p3/8/8/8/8/8/4K3 w - -", "e7", -34,
         "isolated -14, weak -6 -4, square 0, unmoved -10"},
        {"k7/4p3/4P3/8/8/8/8/7K w - -", "e7", -45,
         "isolated -14, weak -6, unmoved -10, blocked -15"},
        {"k7/8/8/8/8/p7/P7/7K w - -", "a2", -35, "isolated -8, weak -6, square 4, unmoved -25"},
        // Isolated is never also doubled; a neighbour makes the doubled pawn count.
        {"7k/8/8/8/1P6/1P6/8/7K w - -", "b3", 28, "isolated -10, weak -6 -4, square 8, passed 40"},
        {"7k/8/8/8/1P6/1P6/8/7K w - -", "b4", 48, "isolated -10, weak -6 -4, square 8, passed 60"},
        {"7k/8/8/8/1P6/1P6/2P5/7K w - -", "b3", 36,
         "doubled -12, guarded by c2, square 8, passed 40"},
        // A pawn whose square ahead an own pawn attacks is not weak.
        {"k7/8/8/8/2PP4/8/8/7K w - -", "d4", 16, "square 16 only"},
        {"k7/8/8/8/3PK3/8/8/8 w - -", "d4", 2, "isolated -14, weak -6 -4, square 16, near king 10"},
    };
    for (const auto& c : cases) expectTerms(c);
}

// The charge climbs 6, 10, 15, 21, 28 and then stays, so the fifth knight changes nothing. The
// Black king on a8 is three files from a pawn with four rows to go, which keeps the passed-pawn
// bonus out of these sums.
TEST(PawnTermsTest, WeaknessGrowsWithTheAttackers) {
    // An isolated d4 pawn (-14 isolated, -4 no enemy pawn on its file, +16 square)
    // attacked by 0 to 5 knights.
    const TermCase cases[] = {
        {"k7/8/8/8/3P4/8/8/7K w - -", "d4", -2 - 6, "no attacker"},
        {"k7/8/2n5/8/3P4/8/8/7K w - -", "d4", -2 - 10, "one attacker"},
        {"k7/8/2n1n3/8/3P4/8/8/7K w - -", "d4", -2 - 15, "two attackers"},
        {"k7/8/2n1n3/1n6/3P4/8/8/7K w - -", "d4", -2 - 21, "three attackers"},
        {"k7/8/2n1n3/1n3n2/3P4/8/8/7K w - -", "d4", -2 - 28, "four attackers"},
        {"k7/8/2n1n3/1n3n2/3P4/1n6/8/7K w - -", "d4", -2 - 28, "five attackers"},
    };
    for (const auto& c : cases) expectTerms(c);
}

// The b6 pawn has two rows to go, so a king on e8, three files off, is too far and one on d8 is
// not. In the middlegame case two queens and a rook make 2 * 980 + 520 = 2480, above the endgame
// limit.
TEST(PawnTermsTest, PassedPawnsOnlyInTheEndgame) {
    const TermCase cases[] = {
        {"4k3/8/1P6/8/8/8/8/4K3 w - -", "b6", 176,
         "isolated -10, weak -6 -4, square 16, passed 180"},
        {"3k4/8/1P6/8/8/8/8/4K3 w - -", "b6", -4, "the king on d8 is close enough by files"},
        {"4k3/8/1P6/8/8/8/8/QQ2K2R w - -", "b6", -4, "middlegame: no passed-pawn bonus"},
        {"4k3/8/8/8/8/6p1/8/K7 w - -", "g3", 176,
         "Black: isolated -10, weak -6 -4, square 16, 180"},
        {"4k3/8/8/8/8/6p1/8/5K2 w - -", "g3", -4, "Black: the White king on f1 catches it"},
    };
    for (const auto& c : cases) expectTerms(c);
}

// Distance to a king is files plus rows: the king on c6 is 1 + 1 = 2 from d5 and so pulls -1 after
// halving. The box reaches two squares each way, taking in b7 and f3 but not h5. An enemy in it is
// worth 4 in the endgame and 2 in the middlegame.
TEST(KnightTermsTest, SquareEnemiesNearKingPullAndOutpost) {
    const TermCase cases[] = {
        // Each king's distance is halved on its own: 3 / 2 + 3 / 2 = 2, not 3.
        {"3k4/8/8/3N4/8/8/3K4/8 w - -", "d5", 38, "square 32, pull -1 -1, outpost 8"},
        {"3k4/1p6/8/3N3p/8/5p2/3K4/8 w - -", "d5", 46, "two pawns in the box 8, outpost 8"},
        {"8/8/2k5/3N4/8/8/3K4/8 w - -", "d5", 42, "the enemy king counts in the box 4, outpost 8"},
        {"3k4/4p3/8/3N4/8/8/3K4/8 w - -", "d5", 34, "e7 pawn in the box 4, no outpost"},
        {"3k4/8/8/3N4/8/8/3K4/QQR5 w - -", "d5", 33, "middlegame: outpost 3"},
        {"3k4/1p6/8/3N4/8/5p2/3K4/QQR5 w - -", "d5", 37, "middlegame: 2 a piece in the box"},
        {"3k4/8/8/8/3n4/8/8/3K4 w - -", "d4", 37, "Black: square 32, pull -2 -1, outpost 8"},
    };
    for (const auto& c : cases) expectTerms(c);
}

// The mobility count is 0 in these positions, which the table scores as -2 however open the
// bishop's lines are. Squares beside the enemy king give 5 each, and the f1 bishop is credited
// with g7 and h8 although only the one on b2 attacks them.
TEST(BishopTermsTest, MobilitySquareAndSquaresNextToTheEnemyKing) {
    const TermCase cases[] = {
        {"6k1/8/8/8/8/8/1B6/4K3 w - -", "b2", 40, "phase 10, mobility -2, square 22, g7 and h8 10"},
        // The attack map does not tell bishops apart; queens do not count.
        {"6k1/8/8/8/8/8/1B6/4KB2 w - -", "f1", 32,
         "phase 10, mobility -2, square 14, b2's squares 10"},
        {"6k1/8/8/8/8/8/1Q6/4KB2 w - -", "f1", 22, "phase 10, mobility -2, square 14"},
    };
    for (const auto& c : cases) expectTerms(c);
}

// The materials come in pairs around each limit, which shows that the limit itself still belongs
// to the lower band: 1500 gives 10 and 1501 gives 5.
TEST(BishopTermsTest, PhaseBonusByNonPawnMaterial) {
    const struct {
        std::int32_t material;
        int bonus;
    } cases[] = {{0, 10},   {1500, 10}, {1501, 5}, {3200, 5}, {3201, 3},
                 {4100, 3}, {4101, 1},  {6100, 1}, {6101, 0}, {6680, 0}};
    for (const auto& c : cases) {
        const auto chess = chessFor("6k1/8/8/8/8/8/1B6/4K3 w - -");
        // Overwriting the total moves the phase without adding pieces, so the bishop's other terms
        // stay at -2 + 22 + 10 = 30.
        chess->pos.nonPawnMaterial = c.material;
        EXPECT_EQ(scoreOf(*chess).positional("b2"), 30 + c.bonus) << c.material;
    }
}

// Counts from 13 up to 255, the largest the byte holds, must give the same 16 and 14. A lookup
// without a cap would read beyond the table for the large ones.
TEST(MobilityTest, BishopAndRookCountsPastTheTableEndReadTheLastEntry) {
    const struct {
        int count;
        int bishop;
        int rook;
    } cases[] = {{0, -2, 0},   {1, 0, 2},    {5, 8, 10},   {6, 10, 11},  {13, 16, 14},
                 {14, 16, 14}, {15, 16, 14}, {27, 16, 14}, {255, 16, 14}};
    for (const auto& c : cases) {
        const auto chess = chessFor("6k1/8/8/8/8/8/1B6/R3K3 w - -");
        // The counts are indexed by file and row, so b2 is [2][7] and a1 is [1][8]. They must be
        // written before scoring, which takes them as they stand.
        chess->t.lists.mobilityCount[2][7] = static_cast<std::uint8_t>(c.count);  // b2
        chess->t.lists.mobilityCount[1][8] = static_cast<std::uint8_t>(c.count);  // a1
        const auto s = scoreOf(*chess);
        // The fixed part is phase 10, square 22 and king squares 10. Bishop and rook together are
        // 330 + 520 = 850, still in the lowest phase band.
        EXPECT_EQ(s.positional("b2"), 42 + c.bishop) << c.count;  // phase, square, g7 h8
        EXPECT_EQ(s.positional("a1"), 14 + c.rook) << c.count;    // open file 14
    }
}

// The two parts add up: 10 for no own pawn on the file and 4 for no enemy pawn, hence 14 on an
// empty file. The mobility count is 0 here and adds nothing.
TEST(RookTermsTest, FilesWithoutOwnOrEnemyPawns) {
    const TermCase cases[] = {
        {"4k3/8/8/8/8/8/8/R3K3 w - -", "a1", 14, "no pawn on the file"},
        {"4k3/p7/8/8/8/8/8/R3K3 w - -", "a1", 10, "only an enemy pawn on the file"},
        {"4k3/8/8/8/8/8/P7/R3K3 w - -", "a1", 4, "only an own pawn on the file"},
        {"4k3/p7/8/8/8/8/P7/R3K3 w - -", "a1", 0, "pawns of both sides on the file"},
        {"r3k3/8/8/8/8/8/P7/4K3 w - -", "a8", 10, "Black rook, only an enemy pawn on the file"},
    };
    for (const auto& c : cases) expectTerms(c);
}

// The g1 square itself is worth 0, so its cases show the safety terms alone: castled 10 with a
// missing h pawn gives 10 - 23 = -13. The last case has no pieces besides kings and a pawn, and
// there even the central e4 square, worth 36 with a rook on the board, counts 0.
TEST(KingTermsTest, MiddlegameSafetyAndEndgameSquares) {
    const struct {
        std::string_view fen;
        std::string_view square;
        bool castled;
        int expected;
        std::string_view how;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "e1", false, -10, "square only"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1RK1 w kq -", "g1", true, 10, "castled 10"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1RK1 w kq -", "g1", false, -40, "left home -40"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPP1/RNBQ1RK1 w kq -", "g1", true, -13, "no h pawn -23"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPP1P/RNBQ1RK1 w kq -", "g1", true, -13, "no g pawn -23"},
        {"rnbqkbnr/pppppppp/8/8/8/5PPP/PPPPP3/RNBQ1RK1 w kq -", "g1", true, 2, "no shield -8"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBK1BNR w kq -", "d1", false, -50, "square -10, -40"},
        {"rnbq1rk1/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ -", "g8", true, 10, "Black castled 10"},
        {"rnbq1rk1/ppppp3/5ppp/8/8/8/PPPPPPPP/RNBQKBNR w KQ -", "g8", true, 2,
         "Black no shield -8"},
        {"k7/8/8/8/4K3/8/8/7R w - -", "e4", false, 36, "endgame square"},
        {"k7/8/8/8/4K3/8/8/7R w - -", "a8", false, 0, "endgame corner square"},
        {"k7/8/8/8/4K3/8/P7/8 w - -", "e4", false, 0, "pawn ending: no square value"},
    };
    for (const auto& c : cases) {
        const auto chess = chessFor(c.fen);
        const auto s = at(c.square);
        // A FEN doesn't say whether a king on g1 castled or walked there, so the flag is set by
        // hand for the king's own colour before scoring. The same placement then gives 10 or -40.
        chess->pos.hasCastled[pieceColor(chess->pos.board[s.file][s.row])] = c.castled;
        EXPECT_EQ(scoreOf(*chess).positional(c.square), c.expected) << c.fen << ": " << c.how;
    }
}

}  // namespace
}  // namespace vantrell
