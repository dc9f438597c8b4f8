// The strong style's evaluation: the same for both colours, won pawn endings
// scored as won, endings that material cannot win scored near a draw, and the
// bare king driven to the edge.
#include "search/strong/strong_eval.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "board/chess_rules.h"

namespace vantrell {
namespace {

// The score of a FEN position (four fields) for its side to move, with the pawn
// table when one is given.
std::int32_t scoreOf(const std::string& fen, StrongPawnTable* pawnTable = nullptr) {
    ChessPosition chess;
    std::string why;
    EXPECT_TRUE(readFen(fen, chess, &why)) << fen << ": " << why;
    Position pos;
    setEnginePosition(chess, pos);
    PieceSets pieces;
    buildPieceSets(pos, pieces);
    return strongEvaluate(pieces, pos.sideToMove, pawnTable);
}

// The position with the colours exchanged: the board turned upside down, every
// piece of the other colour, the other side to move.
std::string mirrored(const std::string& fen) {
    const std::size_t boardEnd = fen.find(' ');
    const std::string board = fen.substr(0, boardEnd);
    std::string rows[8];
    int row = 0;
    for (const char ch : board) {
        if (ch == '/') {
            ++row;
            continue;
        }
        const auto c = static_cast<unsigned char>(ch);
        rows[row] += static_cast<char>(std::isupper(c) ? std::tolower(c) : std::toupper(c));
    }
    std::string out;
    for (int r = 7; r >= 0; --r) out += rows[r] + (r > 0 ? "/" : "");
    std::size_t at = boardEnd + 1;
    out += fen[at] == 'w' ? " b " : " w ";
    at += 2;
    const std::size_t castlingEnd = fen.find(' ', at);
    std::string castling = fen.substr(at, castlingEnd - at);
    if (castling != "-") {
        std::string swapped;
        for (const char ch : std::string("KQkq")) {
            const char other =
                static_cast<char>(std::isupper(static_cast<unsigned char>(ch))
                                      ? std::tolower(static_cast<unsigned char>(ch))
                                      : std::toupper(static_cast<unsigned char>(ch)));
            if (castling.find(other) != std::string::npos) swapped += ch;
        }
        castling = swapped;
    }
    out += castling + " ";
    std::string ep = fen.substr(castlingEnd + 1);
    if (ep != "-") ep[1] = static_cast<char>('9' - (ep[1] - '0'));
    return out + ep;
}

TEST(StrongEvalTest, ColoursExchangedScoreTheSame) {
    const char* positions[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
        "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ -",
        "2r3k1/pp3pp1/4p2p/3pP3/1P1P2Q1/P1r2N2/5PPP/R4RK1 b - -",
        "8/5pk1/6p1/1P5p/P6P/6K1/8/8 w - -",
        "4k3/8/8/3b4/8/8/2P5/4K2R b K -",
        "r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq -",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
        "6k1/8/8/8/8/8/8/1N2K3 w - -",
    };
    for (const char* fen : positions) {
        SCOPED_TRACE(fen);
        const std::string other = mirrored(fen);
        SCOPED_TRACE(other);
        EXPECT_EQ(scoreOf(fen), scoreOf(other));
    }
}

TEST(StrongEvalTest, APawnTableGivesTheScoresWorkedOutAfresh) {
    // Formations met once and again (the second answer comes from the table),
    // the same pawns under other pieces and kings (a king's shelter is kept for
    // its square), and no pawns at all.
    const char* positions[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
        "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ -",
        "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/2KR1B1R b - -",
        "r1bq1r2/pp2ppbk/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/2KR1B1R w - -",
        "2r3k1/pp3pp1/4p2p/3pP3/1P1P2Q1/P1r2N2/5PPP/R4RK1 b - -",
        "2r3k1/pp3pp1/4p2p/3pP3/1P1P4/P4N2/2r2PPP/R4RK1 w - -",
        "8/5pk1/6p1/1P5p/P6P/6K1/8/8 w - -",
        "8/5p2/6p1/1P4kp/P6P/8/5K2/8 b - -",
        "7k/8/8/8/P7/8/8/K7 b - -",
        "4k3/8/8/8/P7/8/8/K7 b - -",
        "4k3/3n2p1/3P4/8/8/8/P7/4K3 w - -",
        "8/8/4k3/8/8/2BN4/8/4K3 w - -",
    };
    StrongPawnTable table;
    for (int pass = 0; pass < 2; ++pass) {
        for (const char* fen : positions) {
            SCOPED_TRACE(fen);
            EXPECT_EQ(scoreOf(fen, &table), scoreOf(fen));
        }
    }
}

TEST(StrongEvalTest, MaterialCountsForTheSideToMove) {
    // White is a queen up: good for White to move, bad for Black to move.
    EXPECT_GT(scoreOf("4k3/pppp4/8/8/8/8/PPPP4/3QK3 w - -"), 700);
    EXPECT_LT(scoreOf("4k3/pppp4/8/8/8/8/PPPP4/3QK3 b - -"), -700);
}

TEST(StrongEvalTest, PassedPawnEndingsAreJudgedByTheRuleOfTheSquare) {
    // The black king is outside the a-pawn's square: the pawn queens.
    const std::int32_t outside = scoreOf("7k/8/8/8/P7/8/8/K7 b - -");
    EXPECT_LT(outside, -400);
    // One file nearer, with Black to move, the king catches it.
    const std::int32_t inside = scoreOf("4k3/8/8/8/P7/8/8/K7 b - -");
    EXPECT_GT(inside, outside + 300);
    // The same pawn, White to move and the king one step too far.
    EXPECT_GT(scoreOf("5k2/8/8/8/P7/8/8/K7 w - -"), 400);
    // A passed pawn with a free way counts for more than one a knight blocks.
    EXPECT_GT(scoreOf("4k3/6pn/3P4/8/8/8/P7/4K3 w - -"),
              scoreOf("4k3/3n2p1/3P4/8/8/8/P7/4K3 w - -") + 30);
}

TEST(StrongEvalTest, MaterialThatCannotMateScoresNearADraw) {
    const char* drawn[] = {
        "8/8/4k3/8/8/2B5/8/4K3 w - -",   // a lone bishop
        "8/8/4k3/8/8/2N5/8/4K3 b - -",   // a lone knight
        "8/8/4k3/8/8/2NN4/8/4K3 w - -",  // two knights
    };
    for (const char* fen : drawn) {
        SCOPED_TRACE(fen);
        EXPECT_LE(std::abs(scoreOf(fen)), 30);
    }
    // A rook's pawn whose queening corner the other king holds, alone or with
    // a bishop of the wrong colour; with the right bishop it wins.
    EXPECT_LE(std::abs(scoreOf("k7/8/P7/8/8/8/8/4K3 w - -")), 30);
    EXPECT_LE(std::abs(scoreOf("8/8/8/8/8/7p/3b4/4k2K b - -")), 30);
    EXPECT_LE(std::abs(scoreOf("k7/8/P7/8/8/8/3B4/4K3 w - -")), 30);
    EXPECT_GT(scoreOf("k7/8/P7/8/8/8/4B3/4K3 w - -"), 200);
    // A rook against a minor piece: far less than the difference in material.
    EXPECT_LT(std::abs(scoreOf("8/8/4k3/8/3n4/8/8/R3K3 w - -")), 100);
    // Bishop and knight do mate.
    EXPECT_GT(scoreOf("8/8/4k3/8/8/2BN4/8/4K3 w - -"), 400);
}

TEST(StrongEvalTest, ABareKingIsDrivenToTheEdge) {
    const std::int32_t centre = scoreOf("8/8/8/4k3/8/8/8/R3K3 w - -");
    const std::int32_t edge = scoreOf("4k3/8/8/8/8/8/8/R3K3 w - -");
    const std::int32_t corner = scoreOf("7k/8/5K2/8/8/8/8/R7 w - -");
    EXPECT_GT(centre, 400);
    EXPECT_GT(edge, centre);
    EXPECT_GT(corner, edge);
    // With bishop and knight, the corner of the bishop's colour: a light bishop
    // mates on h1 (or a8), not on a1.
    EXPECT_GT(scoreOf("8/8/8/8/8/5K2/4B3/6Nk w - -"), scoreOf("8/8/8/8/8/2K5/4B3/kN6 w - -") + 50);
}

}  // namespace
}  // namespace vantrell
