/*
 * Plays moves through save, make and unmake as the search does, and checks the position against
 * the board or against a copy taken before. A node is saved before its moves are made, and deeper
 * plies are unmade first. The last two tests instead put single moves to leavesKingAttacked and
 * canPieceMove, one table row for each position. Rows count from Black's side: row 8 is rank 1 and
 * row 1 is rank 8.
 */
#include "search/makemove.h"

#include <gtest/gtest.h>

#include <optional>

#include "search/attacks.h"
#include "search_fixture.h"

namespace vantrell::testing {
namespace {

// Makes a move at ply 1 as the search would, after saving the node.
void makeAtRoot(Chess& c, const char* move) {
    saveAt(c, 1);
    // The old index has to be copied before makeAt puts the moving piece's index in
    // lastMovedIndex. The last argument of makeAt is the move's number in the node's list, here
    // simply 1.
    c.t.make.previousLastMovedIndex = c.t.make.lastMovedIndex;
    makeAt(c, 1, mv(move), 1);
}

TEST(MakeMoveTest, KingSideCastlingAndItsUnmake) {
    auto c = chessFor("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    const Position before = c->pos;
    // Read before the move, so the later checks can follow this one list entry from h1 to f1 and
    // back.
    const std::uint8_t rookIndex = c->pos.squareIndex[packSquare(8, 8)];
    makeAtRoot(*c, "e1g1");
    EXPECT_EQ(c->t.make.ply, 2);
    EXPECT_EQ(c->pos.sideToMove, Black);  // the move hands the turn over; unmake gives it back
    EXPECT_EQ(c->pos.kingFile[White], 7);
    EXPECT_EQ(c->pos.board[6][8], WhiteRook);
    EXPECT_EQ(c->pos.board[8][8], Empty);
    EXPECT_EQ(c->pos.pieceSquare[rookIndex], packSquare(6, 8));
    EXPECT_TRUE(c->pos.hasCastled[White]);
    // Castling shows in hasCastled and leaves kingMoved false; an ordinary king move sets
    // kingMoved.
    EXPECT_FALSE(c->pos.kingMoved[White]);
    EXPECT_EQ(positionInconsistency(c->pos), "");
    unmakeAt(*c, 1, mv("e1g1"));
    EXPECT_EQ(c->t.make.ply, 1);
    EXPECT_EQ(c->pos.kingFile[White], 5);
    EXPECT_EQ(c->pos.board[8][8], WhiteRook);
    EXPECT_EQ(c->pos.pieceSquare[rookIndex], packSquare(8, 8));
    EXPECT_TRUE(samePositionState(c->pos, before));
}

TEST(MakeMoveTest, CastledKingIsTheOneInCheckTest) {
    // After o-o the king stands on g1, where the g-file rook attacks it.
    auto c = chessFor("4k3/8/8/6r1/8/8/8/4K2R w K - 0 1");
    // makeAt carries out the castling even though it puts the king in check; the check test
    // afterwards must look at g1, since e1 is not attacked.
    makeAtRoot(*c, "e1g1");
    EXPECT_TRUE(inCheck(c->pos, c->t.attacks, White));
    unmakeAt(*c, 1, mv("e1g1"));
    EXPECT_FALSE(inCheck(c->pos, c->t.attacks, White));
}

TEST(MakeMoveTest, PromotionCopiesCycleQueenRookBishopKnight) {
    auto c = chessFor("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    generateAt(*c, 1);
    // One save serves all four copies, because each unmake brings the node back before the next
    // make. promotionChoice moves on from copy to copy, which is how four equal moves b7b8 give a
    // queen, rook, bishop and knight in turn.
    saveAt(*c, 1);
    std::string made;
    for (int i = 1; i <= c->t.lists.moveCount[1]; ++i) {
        const Move m = c->t.lists.moveList[1][i];
        if (m != mv("b7b8")) continue;
        makeAt(*c, 1, m, i);
        made += pieceLetter(c->pos.board[2][1]);
        EXPECT_EQ(c->t.lists.promotionChoice[1], c->pos.board[2][1]);
        EXPECT_EQ(c->pos.pawnsOnFile[White][2], 0);
        unmakeAt(*c, 1, m);
        EXPECT_EQ(c->pos.board[2][2], WhitePawn);
        EXPECT_EQ(c->pos.pawnsOnFile[White][2], 1);
    }
    EXPECT_EQ(made, "QRBN");
}

TEST(MakeMoveTest, EachPromotionMoveRunsItsOwnCycle) {
    // Black's b2 pawn can push to b1 and take on a1 or c1: three moves of four copies.
    auto c = chessFor("4k3/8/8/8/8/8/1p6/R1N1K3 b - - 0 1");
    generateAt(*c, 1);
    saveAt(*c, 1);
    std::string made;
    for (int i = 1; i <= c->t.lists.moveCount[1]; ++i) {
        const Move m = c->t.lists.moveList[1][i];
        // Keeps the moves of the pawn on b2. The expected string is the same whichever of the
        // three destinations comes first.
        if (m.fromFile != 2 || m.fromRow != 7) continue;
        makeAt(*c, 1, m, i);
        made += pieceLetter(c->pos.board[m.toFile][m.toRow]);
        unmakeAt(*c, 1, m);
    }
    EXPECT_EQ(made, "qrbnqrbnqrbn");
}

TEST(MakeMoveTest, PawnCountsAfterCapturingPromotion) {
    struct Case {
        const char* fen;
        int opponentPawnsOnD;
    };
    // A rook on d8, then a Black pawn on d8 (only a loaded position has one there).
    for (const Case test : {Case{"3rk3/4P3/8/8/8/8/8/4K3 w - - 0 1", 0},
                            Case{"3pk3/4P3/8/8/8/8/8/4K3 w - - 0 1", 1}}) {
        auto c = chessFor(test.fen);
        EXPECT_EQ(c->pos.pawnsOnFile[Black][4], test.opponentPawnsOnD);
        // White's count on file 5 drops to 0 and file 4 gains nothing, since a queen arrives
        // there. Black's count on file 4 goes from 1 to 0 when the victim is a pawn, and stays at
        // 0 when it is the rook.
        makeAtRoot(*c, "e7d8");
        EXPECT_EQ(c->pos.board[4][1], WhiteQueen);
        EXPECT_EQ(c->pos.pawnsOnFile[White][5], 0);
        EXPECT_EQ(c->pos.pawnsOnFile[White][4], 0);
        EXPECT_EQ(c->pos.pawnsOnFile[Black][4], 0);
        EXPECT_EQ(positionInconsistency(c->pos), "");
    }
}

TEST(MakeMoveTest, EnPassantKeepsTheVictimInTheSaveRecord) {
    auto c = chessFor("4k3/8/8/3pP3/8/8/8/3RK3 w - d6 0 1");
    const Position before = c->pos;
    const PackedSquare victimSq = packSquare(4, 4);  // d5
    const std::uint8_t victim = c->pos.squareIndex[victimSq];
    makeAtRoot(*c, "e5d6");
    EXPECT_EQ(c->pos.board[4][4], Empty);
    // The victim stands on d5, not on the target square d6, so its square has to be cleared
    // separately. An index left behind would make the rook's later move to d5 look like a capture.
    EXPECT_EQ(c->pos.squareIndex[victimSq], 0);
    EXPECT_TRUE(c->pos.pieceCaptured[victim]);
    EXPECT_EQ(c->t.make.saves[1].enPassantIndex, victim);
    EXPECT_EQ(c->pos.pawnsOnFile[Black][4], 0);
    EXPECT_EQ(c->pos.pawnsOnFile[White][4], 1);
    EXPECT_EQ(c->pos.pawnsOnFile[White][5], 0);
    EXPECT_EQ(positionInconsistency(c->pos), "");
    // A later move onto the emptied square captures nothing.
    saveAt(*c, 2);
    makeAt(*c, 2, mv("e8d7"), 1);
    saveAt(*c, 3);
    makeAt(*c, 3, mv("d1d5"), 1);
    EXPECT_FALSE(c->t.make.saves[3].captureMade);
    EXPECT_EQ(positionInconsistency(c->pos), "");
    unmakeAt(*c, 3, mv("d1d5"));
    // Taking back the rook's move must not revive the pawn that died two plies earlier; that is
    // left to the unmake of e5d6.
    EXPECT_TRUE(c->pos.pieceCaptured[victim]);
    unmakeAt(*c, 2, mv("e8d7"));
    unmakeAt(*c, 1, mv("e5d6"));
    EXPECT_TRUE(samePositionState(c->pos, before));
}

TEST(MakeMoveTest, FlagsSetByTheMove) {
    struct Case {
        const char* fen;
        const char* move;
        int kingMoved, kingRookMoved, queenRookMoved, doublePushedFile;
    };
    const Case cases[] = {
        {"4k3/8/8/7R/8/8/8/4K3 w - - 0 1", "h5g5", 0, 1, 0, 0},  // a rook leaving file 8, any row
        {"4k3/8/8/R7/8/8/8/4K3 w - - 0 1", "a5a4", 0, 0, 1, 0},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1f1", 1, 0, 0, 0},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", 0, 0, 0, 0},
        {"4k3/8/8/8/8/8/6P1/4K3 w - - 0 1", "g2g4", 0, 0, 0, 7},
    };
    for (const Case& test : cases) {
        auto c = chessFor(test.fen);
        // Cleared first, so that a flag found set afterwards comes from the move and not from the
        // castling rights in the FEN.
        c->pos.kingMoved[White] = c->pos.kingRookMoved[White] = c->pos.queenRookMoved[White] =
            false;
        makeAtRoot(*c, test.move);
        EXPECT_EQ(c->pos.kingMoved[White], test.kingMoved) << test.move;
        EXPECT_EQ(c->pos.kingRookMoved[White], test.kingRookMoved) << test.move;
        EXPECT_EQ(c->pos.queenRookMoved[White], test.queenRookMoved) << test.move;
        for (int f = 1; f <= 8; ++f) {
            // A 0 in the table matches no file from 1 to 8, so those rows expect no double push;
            // g2g4 expects file 7 alone.
            EXPECT_EQ(c->pos.doublePushed[White][f], f == test.doublePushedFile) << test.move;
        }
        unmakeAt(*c, 1, mv(test.move));
        EXPECT_FALSE(c->pos.kingRookMoved[White]);
        EXPECT_FALSE(c->pos.queenRookMoved[White]);
    }
}

TEST(MakeMoveTest, LastMovedAndRootMoveNumber) {
    auto c = chessFor("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    // An earlier index for unmake to bring back; in between, the field names the entry of the pawn
    // now on e3.
    c->t.make.lastMovedIndex = 7;
    saveAt(*c, 1);
    c->t.make.previousLastMovedIndex = c->t.make.lastMovedIndex;
    makeAt(*c, 1, mv("e2e3"), 5);
    EXPECT_EQ(c->t.make.rootMoveNumber, 5);
    EXPECT_EQ(c->t.make.lastMovedIndex, c->pos.squareIndex[packSquare(5, 6)]);
    unmakeAt(*c, 1, mv("e2e3"));
    EXPECT_EQ(c->t.make.lastMovedIndex, 7);
}

struct AttackCase {
    const char* fen;
    std::optional<Square> king;  // none: let the routine find the king
    // The side whose king is asked about. It is usually the mover, but in the h1h8 row White moves
    // and Black's king on e8 is tested.
    Color color;
    const char* move;
    bool attacked;
    const char* why;
};

TEST(MakeMoveTest, LeavesKingAttacked) {
    // The answer depends on the board after the move. In the last row the kings' rank holds Ka5,
    // Pb5, pc5 and rh5: b5c6 removes both pawns from it at once, so the rook reaches a5. After
    // e1g1 with a queen on a1, the rook on f1 shields the king on g1.
    const AttackCase cases[] = {
        {"4k3/8/8/b7/8/8/3B4/4K3 w - - 0 1",
         {},
         White,
         "d2e3",
         true,
         "pinned bishop leaves the line"},
        {"4k3/8/8/b7/8/8/3B4/4K3 w - - 0 1", {}, White, "d2c3", false, "pinned bishop stays on it"},
        {"8/8/8/3k4/8/3K4/8/8 w - - 0 1", {}, White, "d3d4", true, "next to the enemy king"},
        {"4k3/8/8/8/8/8/3q4/4K3 w - - 0 1",
         {},
         White,
         "e1d2",
         false,
         "king takes its only checker"},
        {"4k3/8/8/8/8/2N5/3q4/4K3 w - - 0 1", {}, White, "c3d1", true, "knight blocks nothing"},
        {"4k3/8/8/8/8/2N5/4r3/4K3 w - - 0 1", {}, White, "c3e2", false, "knight takes the checker"},
        {"4k3/8/8/8/8/8/8/q3K2R w K - 0 1",
         {},
         White,
         "e1g1",
         false,
         "queen on the first rank hits f1 only"},
        {"6rk/7p/8/8/8/8/8/4K2R w K - 0 1",
         {},
         White,
         "e1g1",
         true,
         "castling onto an attacked square"},
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", Square{5, 1}, Black, "h1h8", true,
         "a move that gives check"},
        {"4k3/8/8/KPp4r/8/8/8/8 w - c6 0 1", {}, White, "b5c6", true, "en passant opens the rank"},
    };
    for (const AttackCase& test : cases) {
        auto c = chessFor(test.fen);
        const Position before = c->pos;
        const Move m = mv(test.move);
        EXPECT_EQ(leavesKingAttacked(c->pos, c->t.attacks, test.color, m, test.king), test.attacked)
            << test.why;
        // The question must leave no trace, whatever the answer.
        EXPECT_TRUE(samePositionState(c->pos, before)) << test.why;
    }
}

struct PieceMoveCase {
    const char* fen;
    const char* move;
    bool allowed;
    const char* why;
};

TEST(MakeMoveTest, CanPieceMove) {
    // Several rows come in pairs that differ in one condition. The two e5d6 rows have the same
    // board, so only the recorded double push on the d-file decides. A queen gets false even along
    // the open c-file. For o-o-o, b1 may be attacked but not occupied, since the rook has to pass
    // over it.
    const PieceMoveCase cases[] = {
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e4", true, "double push"},
        {"4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1", "e2e4", false, "double push through a piece"},
        {"4k3/8/8/8/8/3p4/4P3/4K3 w - - 0 1", "e2d3", true, "pawn capture"},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2d3", false, "pawn diagonal without a capture"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", true, "en passant after the push"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", "e5d6", false, "en passant without the push"},
        {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", "b1d2", true, "knight"},
        {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", "b1d3", false, "knight, wrong shape"},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", true, "rook along a free file"},
        {"4k3/8/8/8/p7/8/8/R3K3 w - - 0 1", "a1a8", false, "rook through a piece"},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1b2", false, "rook diagonally"},
        {"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", "c1h6", true, "bishop"},
        {"4k3/8/8/8/8/8/8/2Q1K3 w - - 0 1", "c1c5", false, "a queen is asked as a rook or bishop"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "c1c5", false, "empty square"},
        {"4k3/8/8/8/8/8/8/4KB2 w - - 0 1", "e1f1", false, "king onto its own piece"},
        // The person's queen-side castling looks at c1, d1 and e1 only.
        {"1r2k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", true, "o-o-o with b1 attacked"},
        {"3rk3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", false, "o-o-o with d1 attacked"},
        {"4k3/8/8/8/8/8/8/RN2K3 w Q - 0 1", "e1c1", false, "o-o-o with b1 occupied"},
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", true, "o-o"},
        {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", "e1g1", false, "o-o without the right"},
        {"4k1r1/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", false, "o-o onto an attacked square"},
    };
    for (const PieceMoveCase& test : cases) {
        auto c = chessFor(test.fen);
        // Built afresh for each position, because the castling rows turn on which squares are
        // attacked.
        buildAttackMaps(c->pos, c->t.attacks);
        const Move m = mv(test.move);
        EXPECT_EQ(canPieceMove(c->pos, c->t.attacks, m), test.allowed) << test.why;
    }
}

}  // namespace
}  // namespace vantrell::testing
