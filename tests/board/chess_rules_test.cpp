/*
 * Checks the chess rules through their text forms: a FEN is read into a ChessPosition, moves found
 * from UCI or SAN text are played on it, and the result is compared as FEN, move text or a count
 * of legal moves. The fen helper starts nearly every test, and the expected strings pin the exact
 * output, clocks and castling letters included. Perft counts cover move generation as a whole,
 * while the other tests single out notation, castling, game ends and refused input. The last test
 * carries a position over into the engine's own Position, whose castling and en-passant state is
 * kept as flags.
 */
#include "board/chess_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "board/position.h"

namespace vantrell {
namespace {

// Refusal is recorded with EXPECT_TRUE because an ASSERT cannot be used in a function that returns
// a value. The test therefore goes on after a refused text, with whatever pos then holds, and the
// message gives the text and the reason.
ChessPosition fen(const std::string& text) {
    ChessPosition pos;
    std::string why;
    EXPECT_TRUE(readFen(text, pos, &why)) << text << ": " << why;
    return pos;
}

// Counts the move sequences of exactly depth plies. At depth 1 the length of the move list is
// already the answer, so the last ply is never played: from the start position, depth 2 adds up 20
// replies for each of 20 moves, 400. Depth must be at least 1, since the recursion stops only
// there or where no moves are left.
std::uint64_t perft(const ChessPosition& pos, int depth) {
    const std::vector<ChessMove> moves = chessLegalMoves(pos);
    if (depth == 1) return moves.size();
    std::uint64_t leaves = 0;
    for (const ChessMove& m : moves) {
        // playChessMove changes the position it is given, so each move gets its own copy and its
        // siblings still start from pos.
        ChessPosition next = pos;
        playChessMove(next, m);
        leaves += perft(next, depth - 1);
    }
    return leaves;
}

// The published perft counts of the usual test positions: castling through and out
// of check, en passant that exposes the king, every promotion.
TEST(ChessRules, PerftCountsOfTheUsualPositions) {
    struct Case {
        const char* fen;
        std::vector<std::uint64_t> leaves;  // depth 1, 2, ...
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {20, 400, 8902}},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", {48, 2039, 97862}},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", {14, 191, 2812, 43238}},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", {6, 264, 9467}},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", {44, 1486, 62379}},
    };
    for (const Case& c : cases) {
        const ChessPosition pos = fen(c.fen);
        // Depths run from shallow to deep, so the first failure reported is the smallest tree that
        // shows a wrong count.
        for (std::size_t d = 0; d < c.leaves.size(); ++d) {
            EXPECT_EQ(perft(pos, static_cast<int>(d) + 1), c.leaves[d])
                << c.fen << " depth " << d + 1;
        }
    }
}

TEST(ChessRules, FenReadsBackAsWritten) {
    for (const char* text : {
             "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
             "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b Kq - 12 40",
             "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
         }) {
        // Only a text already in the writer's own form can survive the round trip. The third one
        // keeps f6 because the pawn on e5 can take there.
        EXPECT_EQ(fenText(fen(text)), text);
    }
    // Missing clocks are 0 and 1; rights without their king or rook and an
    // en-passant square no pawn can take on are dropped.
    EXPECT_EQ(fenText(fen("4k3/8/8/8/8/8/8/R3K3 w KQkq e6")), "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1");
}

// Covers, besides malformed fields, boards that break a chess rule: a missing king, a pawn on the
// last rank, and a rook on h1 giving check to White while Black is to move. A move number of 0 and
// a trailing word are refused too.
TEST(ChessRules, FenThatIsNoPositionIsRefusedWithAReason) {
    for (const char* text : {
             "",
             "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1",
             "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1",
             "8/8/8/8/8/8/8/K7 w - - 0 1",
             "P3k3/8/8/8/8/8/8/4K3 w - - 0 1",
             "4k3/8/8/8/8/8/8/4K2r b - - 0 1",
             "4k3/8/8/8/8/8/8/4K3 w - - x 1",
             "4k3/8/8/8/8/8/8/4K3 w - - 0 0",
             "4k3/8/8/8/8/8/8/4K3 w - - 0 1 extra",
         }) {
        // Starting from a known position rather than an empty one makes a partly written result
        // visible in the last check.
        ChessPosition pos = standardStart();
        std::string why;
        EXPECT_FALSE(readFen(text, pos, &why)) << text;
        EXPECT_FALSE(why.empty()) << text;
        EXPECT_EQ(pos, standardStart()) << "a refused FEN leaves the position alone";
    }
}

TEST(ChessRules, SanOfTheMovesThatNeedCare) {
    struct Case {
        const char* fen;
        const char* uci;
        const char* san;
    };
    // Each san is the shortest text that is still unique, with its check or mate sign. The pinned
    // twin is the knight on e2: it could reach c3 but for the rook on e7, so the b1 knight needs
    // no file. Castling can give check, here by the rook landing on d8 opposite the king on d1.
    // Promoting on c8 gives none, as the rook on d8 stands between queen and king.
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3", "Nf3"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", "e4"},
        // Knights on b1 and f1 can both reach d2: the file tells them apart.
        {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "b1d2", "Nbd2"},
        // Rooks on a1 and a5 share the file: the rank tells them apart.
        {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3"},
        // Queens on a1, a3 and c1 all reach b2: a3's needs the file, a1's needs both.
        {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "a1b2", "Qa1b2"},
        // A pinned twin does not count.
        {"4k3/8/8/8/8/8/8/1N1NK3 w - - 0 1", "b1c3", "Nbc3"},
        {"4k3/4r3/8/8/8/8/4N3/1N2K3 w - - 0 1", "b1c3", "Nc3"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "O-O"},
        {"r3k3/8/8/8/8/8/8/3K4 b q - 0 1", "e8c8", "O-O-O+"},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", "e5f6", "exf6"},
        {"3rk3/2P5/8/8/8/8/8/4K3 w - - 0 1", "c7d8n", "cxd8=N"},
        {"3rk3/2P5/8/8/8/8/8/4K3 w - - 0 1", "c7c8q", "c8=Q"},
        {"6k1/5ppp/8/8/8/8/8/R3K3 w Q - 0 1", "a1a8", "Ra8#"},
    };
    for (const Case& c : cases) {
        const ChessPosition pos = fen(c.fen);
        const auto move = readUciMove(pos, c.uci);
        // The lines below dereference the move, so a text that was not read has to end the test
        // here.
        ASSERT_TRUE(move) << c.fen << " " << c.uci;
        EXPECT_EQ(sanText(pos, *move), c.san) << c.fen << " " << c.uci;
        EXPECT_EQ(uciText(*move), c.uci);
        EXPECT_EQ(readSanMove(pos, c.san), move) << c.san;
    }
}

// Every legal move of a few busy positions reads back from its SAN and its long
// algebraic text.
TEST(ChessRules, EveryLegalMoveReadsBackFromItsTexts) {
    for (const char* text : {
             "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
             "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
             "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
             "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
         }) {
        const ChessPosition pos = fen(text);
        for (const ChessMove& m : chessLegalMoves(pos)) {
            // The reader's optional is compared with the move itself, so an unread text fails as
            // well. Two legal moves sharing one SAN would also show up, since the text can read
            // back as only one of them.
            EXPECT_EQ(readSanMove(pos, sanText(pos, m)), m) << text << " " << sanText(pos, m);
            EXPECT_EQ(readUciMove(pos, uciText(m)), m) << text << " " << uciText(m);
        }
    }
}

TEST(ChessRules, LenientReadingOfShortAlgebraic) {
    const ChessPosition castle = fen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    for (const char* text : {"O-O", "o-o", "0-0", "O-O+", "e1g1"}) {
        const auto m = readSanMove(castle, text);
        ASSERT_TRUE(m) << text;
        EXPECT_EQ(uciText(*m), "e1g1") << text;
    }
    // The capture sign and the equals sign may be left out, trailing marks such as !? are ignored,
    // and a promotion that names no piece becomes a queen: cd8 reads as c7d8q.
    const ChessPosition promote = fen("3rk3/2P5/8/8/8/8/8/4K3 w - - 0 1");
    for (const auto& [text, uci] :
         {std::pair{"cxd8=Q", "c7d8q"}, std::pair{"cxd8Q", "c7d8q"}, std::pair{"cd8", "c7d8q"},
          std::pair{"c8=N", "c7c8n"}, std::pair{"cxd8=R!?", "c7d8r"}}) {
        const auto m = readSanMove(promote, text);
        ASSERT_TRUE(m) << text;
        EXPECT_EQ(uciText(*m), uci) << text;
    }
    const ChessPosition twins = fen("4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1");
    // Nd2 is refused as ambiguous, since the knights on b1 and f1 both reach it, and Nd3 because
    // neither does. The others name a wrong origin, carry an extra letter, or describe a move this
    // board does not have.
    for (const char* text : {"Nd2", "Nd3", "e4", "Kd1d2", "Nb1d2d", "", "xx", "O-O-O", "e7e8q"}) {
        EXPECT_FALSE(readSanMove(twins, text)) << text;
    }
    EXPECT_TRUE(readSanMove(twins, "Nb1d2"));
}

TEST(ChessRules, CastlingFollowsChessNotTheEngine) {
    // Queen side while b1 is attacked is allowed; through or out of check is not.
    struct Case {
        const char* fen;
        const char* uci;
        bool legal;
    };
    // The king goes from e1 over d1 to c1. A rook on b8 attacks only b1, which the king never
    // touches, but one on c8 hits its landing square and one on d8 the square it crosses. A knight
    // on b1 blocks the rook's path, the bishop on b5 covers f1, and the last case lacks the right
    // itself.
    const Case cases[] = {
        {"1r2k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", true},
        {"2r1k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", false},
        {"3rk3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", false},
        {"4k3/8/8/8/8/8/8/RN2K3 w Q - 0 1", "e1c1", false},
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", true},
        {"4k3/8/8/1b6/8/8/8/4K2R w K - 0 1", "e1g1", false},
        {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", "e1g1", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readUciMove(fen(c.fen), c.uci).has_value(), c.legal) << c.fen;
    }

    // A rook taken on its corner takes the right with it.
    ChessPosition pos = fen("r3k2r/8/8/8/8/8/6b1/R3K2R b KQkq - 0 1");
    // The capture resets the half-move clock to 0, and Black's move raises the move number from 1
    // to 2. Only White's K disappears, because only the h1 corner was hit.
    playChessMove(pos, *readUciMove(pos, "g2h1"));
    EXPECT_EQ(fenText(pos), "r3k2r/8/8/8/8/8/8/R3K2b w Qkq - 0 2");
    // The king's move ends both rights, the rook's move its own.
    playChessMove(pos, *readUciMove(pos, "a1b1"));
    // Two quiet moves bring the half-move clock to 2, and this second one, being Black's, brings
    // the move number to 3.
    playChessMove(pos, *readUciMove(pos, "e8d8"));
    EXPECT_EQ(fenText(pos), "r2k3r/8/8/8/8/8/8/1R2K2b w - - 2 3");
}

TEST(ChessRules, GameEndsAndClocks) {
    // In the mate the rook checks along the back rank and Black's own pawns block f7, g7 and h7.
    // In the stalemate the queen on f7 covers g8, g7 and h7 without attacking h8.
    EXPECT_EQ(chessGameEnd(fen("R5k1/5ppp/8/8/8/8/8/4K3 b - - 0 1")), ChessEnd::Checkmate);
    EXPECT_EQ(chessGameEnd(fen("7k/5Q2/8/8/8/8/8/4K3 b - - 0 1")), ChessEnd::Stalemate);
    EXPECT_EQ(chessGameEnd(standardStart()), ChessEnd::None);

    // The half-move clock runs 1, 2, then 0 for the pawn move, 0 for the capture on e4 and 1 for
    // the last knight move. Two full moves are complete, hence move number 3.
    ChessPosition pos = standardStart();
    for (const char* uci : {"g1f3", "g8f6", "e2e4", "f6e4", "b1c3"}) {
        playChessMove(pos, *readUciMove(pos, uci));
    }
    EXPECT_EQ(fenText(pos), "rnbqkb1r/pppppppp/8/8/4n3/2N2N2/PPPP1PPP/R1BQKB1R b KQkq - 1 3");
}

TEST(ChessRules, EnginePositionMatchesTheChessPosition) {
    const ChessPosition chess =
        fen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b Kq - 0 1");
    Position pos;
    setEnginePosition(chess, pos);
    EXPECT_EQ(pos.board, chess.board);
    EXPECT_EQ(pos.sideToMove, Black);
    // The engine stores a right the other way round, as a rook that has not moved. From "Kq",
    // White's king rook and Black's queen rook stay unmoved and the other two count as moved.
    EXPECT_FALSE(pos.kingRookMoved[White]);
    EXPECT_TRUE(pos.queenRookMoved[White]);
    EXPECT_TRUE(pos.kingRookMoved[Black]);
    EXPECT_FALSE(pos.queenRookMoved[Black]);
    std::string why;
    EXPECT_TRUE(positionIsConsistent(pos, &why)) << why;

    // A double push the side to move can take en passant reaches the engine's flags.
    ChessPosition passant = fen("4k3/8/8/8/4p3/8/3P4/4K3 w - - 0 1");
    // The black pawn on e4 can take on d3, so the push must be remembered. Files count from 1,
    // which makes the d-file index 4.
    playChessMove(passant, *readUciMove(passant, "d2d4"));
    setEnginePosition(passant, pos);
    EXPECT_TRUE(pos.doublePushed[White][4]);
}

}  // namespace
}  // namespace vantrell
