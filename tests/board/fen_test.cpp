#include "board/fen.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "board/chess_rules.h"
#include "board/position.h"

namespace vantrell {
namespace {

TEST(FenTest, ReadsTheFourFields) {
    Position pos;
    std::string error;
    ASSERT_TRUE(readFen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - bm Bb5;", pos,
                        &error))
        << error;
    EXPECT_EQ(pos.sideToMove, White);
    EXPECT_EQ(pos.board[1][1], BlackRook);    // a8
    EXPECT_EQ(pos.board[3][3], BlackKnight);  // c6
    EXPECT_EQ(pos.board[6][6], WhiteKnight);  // f3
    EXPECT_EQ(pos.board[7][8], Empty);        // g1
    EXPECT_EQ(pos.board[8][8], WhiteRook);    // h1
    for (const Color c : {White, Black}) {
        EXPECT_FALSE(pos.kingMoved[c]);
        EXPECT_FALSE(pos.kingRookMoved[c]);
        EXPECT_FALSE(pos.queenRookMoved[c]);
        EXPECT_FALSE(pos.hasCastled[c]);
        for (int f = 1; f <= 8; ++f) EXPECT_FALSE(pos.doublePushed[c][f]);
    }
}

TEST(FenTest, CastlingRights) {
    struct Case {
        const char* field;
        // White then Black: kingMoved, kingRookMoved, queenRookMoved, hasCastled
        int white[4];
        int black[4];
    };
    const Case cases[] = {
        {"-", {1, 1, 1, 1}, {1, 1, 1, 1}},
        {"Kq", {0, 0, 1, 0}, {0, 1, 0, 0}},
        {"Qk", {0, 1, 0, 0}, {0, 0, 1, 0}},
        {"KQkq", {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Position pos;
        const std::string fen = std::string("r3k2r/8/8/8/8/8/8/R3K2R b ") + c.field + " - 0 1";
        ASSERT_TRUE(readFen(fen, pos, nullptr)) << fen;
        EXPECT_EQ(pos.sideToMove, Black);
        const int* expected[3] = {nullptr, c.black, c.white};
        for (const Color col : {White, Black}) {
            EXPECT_EQ(pos.kingMoved[col], expected[col][0]) << c.field;
            EXPECT_EQ(pos.kingRookMoved[col], expected[col][1]) << c.field;
            EXPECT_EQ(pos.queenRookMoved[col], expected[col][2]) << c.field;
            EXPECT_EQ(pos.hasCastled[col], expected[col][3]) << c.field;
        }
    }
}

TEST(FenTest, EnPassantField) {
    Position pos;
    ASSERT_TRUE(readFen("4k3/8/8/8/4P3/8/8/4K3 b - e3", pos, nullptr));
    EXPECT_TRUE(pos.doublePushed[White][5]);
    ASSERT_TRUE(readFen("4k3/8/8/2p5/8/8/8/4K3 w - c6 0 1", pos, nullptr));
    EXPECT_TRUE(pos.doublePushed[Black][3]);
    EXPECT_FALSE(pos.doublePushed[White][5]);  // a new position clears the old flags
    // A square that no double push can have passed sets nothing.
    for (const char* fen : {"4k3/8/8/8/8/8/8/4K3 b - e3", "4k3/8/8/8/4P3/4N3/8/4K3 b - e3",
                            "4k3/8/8/8/4P3/8/4P3/4K3 b - e3"}) {
        ASSERT_TRUE(readFen(fen, pos, nullptr)) << fen;
        EXPECT_FALSE(pos.doublePushed[White][5]) << fen;
    }
}

TEST(FenTest, BadTextIsRefusedWithOneLineAndChangesNothing) {
    const char* bad[] = {
        "",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq -",             // 7 ranks
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w KQkq -",  // 9 ranks
        "rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",   // 9 squares
        "rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",     // 7 squares
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq -",    // unknown letter
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq -",    // side
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w",           // no castling field
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq",      // no en passant field
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQxq -",    // castling letter
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e4",   // en passant rank
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1BNR w kq -",      // no White king
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBKKBNR w kq -",      // two White kings
        "rnbqkbnr/pppppppp/8/8/8/P7/PPPPPPPP/RNBQKBNR w KQkq -",   // 33 pieces
    };
    for (const char* text : bad) {
        Position pos;
        pos.board[1][1] = WhiteQueen;
        pos.sideToMove = Black;
        std::string error;
        EXPECT_FALSE(readFen(text, pos, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(error.find('\n'), std::string::npos) << text;
        EXPECT_EQ(pos.board[1][1], WhiteQueen) << text;
        EXPECT_EQ(pos.sideToMove, Black) << text;
    }
}

// A position no game can reach is refused with its reason by every reader (the
// engine's loader behind test suites and tools, and the chess rules behind the
// GUI engine and the record reader): its side to move could take a king.
TEST(FenTest, ImpossiblePositionsAreRefusedWithTheirReason) {
    const std::pair<const char*, const char*> cases[] = {
        // The queen on h5 attacks e8 along the emptied diagonal.
        {"rnbqkbnr/ppppp1pp/8/7Q/8/8/PPPPPPPP/RNB1KBNR w KQkq -",
         "bad FEN: the side not to move is in check"},
        {"4k3/8/8/8/8/8/8/4K2r b - -", "bad FEN: the side not to move is in check"},
        {"4k3/3P4/8/8/8/8/8/4K3 w - -", "bad FEN: the side not to move is in check"},
        {"8/8/8/3kK3/8/8/8/8 w - -", "bad FEN: the kings stand side by side"},
        {"8/8/8/3k4/4K3/8/8/8 b - -", "bad FEN: the kings stand side by side"},
        {"8/8/8/8/8/8/8/K7 w - -", "bad FEN: each side needs exactly one king"},
        {"k7/8/8/8/8/8/8/K6K w - -", "bad FEN: each side needs exactly one king"},
    };
    for (const auto& [text, reason] : cases) {
        Position pos;
        std::string error;
        EXPECT_FALSE(readFen(text, pos, &error)) << text;
        EXPECT_EQ(error, reason) << text;
        ChessPosition chess;
        EXPECT_FALSE(readFen(text, chess, &error)) << text;
        EXPECT_EQ(error, reason) << text;
    }
    // The same boards with the other side to move are possible when only the
    // check was wrong: the side to move may be in check.
    Position pos;
    EXPECT_TRUE(readFen("rnbqkbnr/ppppp1pp/8/7Q/8/8/PPPPPPPP/RNB1KBNR b KQkq -", pos, nullptr));
    EXPECT_TRUE(readFen("4k3/8/8/8/8/8/8/4K2r w - -", pos, nullptr));
}

// The refusal names a stray byte of the board, but a control byte only escaped:
// the line goes to a terminal.
TEST(FenTest, AStrayByteIsNamedAndControlBytesAreEscaped) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"4k3/8/8/8/8/8/8/4K2z w - -", "bad FEN: unexpected character 'z' in the board"},
        {"4k3/8/8/8/8/8/8/4K2\x1b w - -", "bad FEN: unexpected character '\\x1b' in the board"},
        {"4k3/8/8/\x07/8/8/8/4K3 w - -", "bad FEN: unexpected character '\\x07' in the board"},
        {"4k3/8/8/8/8/8/8/4K2\x7f w - -", "bad FEN: unexpected character '\\x7f' in the board"},
    };
    for (const auto& [text, expected] : cases) {
        Position pos;
        std::string error;
        EXPECT_FALSE(readFen(text, pos, &error));
        EXPECT_EQ(error, expected);
    }
}

}  // namespace
}  // namespace vantrell
