// Chess's own rules, for moves and positions that come from outside the program:
// a chess GUI, a PGN reader, a record read back. The engine's generator and its
// game-move routine keep their own ways (a pawn on the last row always becomes a
// queen in a game move, queen-side castling is refused while the b-square is
// attacked, the search's lists may hold moves that leave the king attacked);
// what a GUI sends or a record holds is checked here instead, and then handed to
// the engine's Position with setEnginePosition.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/position.h"
#include "board/types.h"

namespace vantrell {

// A position under chess's rules, in the engine's coordinates (Board[file][row],
// row 1 is rank 8).
struct ChessPosition {
    Board board{};
    Color sideToMove = White;
    // castling[color][0]: king side still allowed; [color][1]: queen side.
    std::array<std::array<bool, 2>, 3> castling{};
    // The file of a pawn that has just moved two squares and that an enemy pawn
    // stands beside; 0 when none.
    int enPassantFile = 0;
    int halfmoveClock = 0;
    int fullmoveNumber = 1;

    friend bool operator==(const ChessPosition&, const ChessPosition&) = default;
};

// A move with the piece a pawn becomes on the last row (NoKind for any other move).
struct ChessMove {
    Move move{};
    PieceKind promotion = NoKind;

    friend constexpr bool operator==(const ChessMove&, const ChessMove&) = default;
};

enum class ChessEnd { None, Checkmate, Stalemate };

// The standard array, White to move, every castling right.
ChessPosition standardStart();

// Reads a whole FEN line into a ChessPosition (board/fen.h's readFen reads the
// first four fields into the engine's Position); the two clock fields may be
// missing. Returns false with a one-line reason when the text is not a position (a
// king missing or doubled, a pawn on the first or last rank, the side not to move
// in check). Castling rights whose king or rook is not at home, and an en-passant
// square no pawn can take on, are dropped rather than refused.
bool readFen(std::string_view text, ChessPosition& out, std::string* error);

// The FEN line of the position, all six fields.
std::string fenText(const ChessPosition& pos);

// Every legal move of the side to move; a pawn reaching the last row gives four
// moves, queen first, then rook, bishop, knight.
std::vector<ChessMove> chessLegalMoves(const ChessPosition& pos);

// Whether any piece of side attacks (file, row).
bool chessSquareAttacked(const Board& board, int file, int row, Color side);

bool sideToMoveInCheck(const ChessPosition& pos);

// Whether the position can stand on a board in a game: one king of each colour,
// the two kings not side by side, and the side not to move not in check (its
// king could be taken). False with a one-line reason otherwise. Every reader of
// a position from outside (FEN and EPD text, a server's board line) refuses
// what fails it, and the engine does not think on it.
bool positionIsPossible(const Board& board, Color sideToMove, std::string* error);

// Plays a legal move: castling moves the rook, en passant removes the pawn, a
// promotion puts the chosen piece (a queen when none is named); the rights, the
// en-passant file and both clocks follow.
void playChessMove(ChessPosition& pos, const ChessMove& m);

// Checkmate, stalemate or neither, for the side to move.
ChessEnd chessGameEnd(const ChessPosition& pos);

// Long algebraic: e2e4, e7e8q, e1g1 for castling.
std::string uciText(const ChessMove& m);

// The legal move a long-algebraic text names (upper-case promotion letters are
// accepted; a promotion needs its letter); nothing when it names no legal move.
std::optional<ChessMove> readUciMove(const ChessPosition& pos, std::string_view text);

// Standard algebraic notation: Nbd7, exd8=N+, O-O, Qh7#.
std::string sanText(const ChessPosition& pos, const ChessMove& m);

// The legal move a short-algebraic text names, read leniently: with or without
// + # ! ?, castling as O-O, o-o or 0-0, promotion as =Q or Q (a queen when no
// piece is named), more disambiguation than needed, and long algebraic too.
// Nothing when no legal move, or more than one, fits.
std::optional<ChessMove> readSanMove(const ChessPosition& pos, std::string_view text);

// The engine's Position for a chess position: board, side to move, castling and
// en-passant flags as a test-suite position sets them, piece values, piece list
// and pawn counts.
void setEnginePosition(const ChessPosition& chess, Position& pos);

}  // namespace vantrell
