// Reading a word of an opening line as one of the legal moves of a position.
#include "book/move_text.h"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <vector>

#include "search/legality.h"
#include "support/chess_fixture.h"

namespace vantrell {
namespace {

constexpr const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

struct Case {
    const char* fen;
    const char* word;
    MoveTextMatch match;
    const char* move;  // coordinates when found
    PieceKind promotionKind = NoKind;
};

TEST(MoveTextTest, WordsAgainstTheLegalMoves) {
    const std::vector<Case> cases = {
        {start, "e4", MoveTextMatch::Found, "e2e4"},
        {start, "Nf3", MoveTextMatch::Found, "g1f3"},
        {start, "Nf3+!?", MoveTextMatch::Found, "g1f3"},
        {start, "g1f3", MoveTextMatch::Found, "g1f3"},
        {start, "g1-f3", MoveTextMatch::Found, "g1f3"},
        {start, "Ng1f3", MoveTextMatch::Found, "g1f3"},  // fully disambiguated
        {start, "Nf4", MoveTextMatch::NoSuchMove, ""},
        {start, "e5", MoveTextMatch::NoSuchMove, ""},
        {start, "O-O", MoveTextMatch::NoSuchMove, ""},
        {start, "e4=Q", MoveTextMatch::NoSuchMove, ""},
        {start, "hello", MoveTextMatch::Unreadable, ""},
        {start, "Ki9", MoveTextMatch::Unreadable, ""},
        {start, "", MoveTextMatch::Unreadable, ""},
        // Two knights reach d2: the word must say which.
        {"rnbqkb1r/ppp1pppp/5n2/3p4/3P4/5N2/PPP1PPPP/RNBQKB1R w KQkq -", "Nd2",
         MoveTextMatch::Ambiguous, ""},
        {"rnbqkb1r/ppp1pppp/5n2/3p4/3P4/5N2/PPP1PPPP/RNBQKB1R w KQkq -", "Nbd2",
         MoveTextMatch::Found, "b1d2"},
        {"rnbqkb1r/ppp1pppp/5n2/3p4/3P4/5N2/PPP1PPPP/RNBQKB1R w KQkq -", "Nfd2",
         MoveTextMatch::Found, "f3d2"},
        // Two rooks on one file: the rank tells them apart.
        {"4k3/8/8/R7/8/8/8/R3K3 w - -", "Ra3", MoveTextMatch::Ambiguous, ""},
        {"4k3/8/8/R7/8/8/8/R3K3 w - -", "R1a3", MoveTextMatch::Found, "a1a3"},
        {"4k3/8/8/R7/8/8/8/R3K3 w - -", "R5xa3", MoveTextMatch::Found, "a5a3"},
        // A pawn capture names its file; a bare square is a step straight ahead.
        {"4k3/8/8/3p4/2P5/8/8/4K3 w - -", "d5", MoveTextMatch::NoSuchMove, ""},
        {"4k3/8/8/3p4/2P5/8/8/4K3 w - -", "cxd5", MoveTextMatch::Found, "c4d5"},
        {"4k3/8/8/3p4/2P5/8/8/4K3 w - -", "c5", MoveTextMatch::Found, "c4c5"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", "exd6", MoveTextMatch::Found, "e5d6"},
        // Promotions: a queen unless the word asks for another piece.
        {"4k3/1P6/8/8/8/8/8/4K3 w - -", "b8=Q", MoveTextMatch::Found, "b7b8", Queen},
        {"4k3/1P6/8/8/8/8/8/4K3 w - -", "b8N+", MoveTextMatch::Found, "b7b8", Knight},
        {"4k3/1P6/8/8/8/8/8/4K3 w - -", "b7b8r", MoveTextMatch::Found, "b7b8", Rook},
        {"4k3/1P6/8/8/8/8/8/4K3 w - -", "b8", MoveTextMatch::Found, "b7b8", Queen},
        {"4k3/1P6/8/8/8/8/8/4K3 w - -", "Nb8=Q", MoveTextMatch::Unreadable, ""},
        // Castling in its usual spellings, for the side to move.
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "O-O", MoveTextMatch::Found, "e1g1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "0-0-0", MoveTextMatch::Found, "e1c1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "o-o+", MoveTextMatch::Found, "e8g8"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8c8", MoveTextMatch::Found, "e8c8"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w kq -", "O-O", MoveTextMatch::NoSuchMove, ""},
    };
    for (const Case& c : cases) {
        auto chess = testing::chessFor(c.fen);
        const Color side = chess->pos.sideToMove;
        std::array<Move, 256> legal{};
        const int count = listLegalMoves(chess->pos, chess->t.lists, side, legal);
        const MoveTextResult result = matchMoveText(
            chess->pos.board, side,
            std::span<const Move>(legal.data(), static_cast<std::size_t>(count)), c.word);
        EXPECT_EQ(result.match, c.match) << c.fen << " " << c.word;
        if (c.match == MoveTextMatch::Found) {
            EXPECT_EQ(coordText(result.move).str(), c.move) << c.fen << " " << c.word;
            EXPECT_EQ(result.promotionKind, c.promotionKind) << c.fen << " " << c.word;
        }
    }
}

}  // namespace
}  // namespace vantrell
