// The one live position the whole program works on, and the game-level state
// that the game loops, move entry, the think driver and the book share.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "board/types.h"

namespace vantrell {

using ColorFlags = std::array<bool, 3>;  // indexed by Color, element 0 unused

// What a position holds beyond its pieces for castling and en passant: the flags
// that make and unmake, the ponder backup and the like save and restore whole.
struct CastlingState {
    // Flags by colour.
    ColorFlags kingMoved{};
    ColorFlags queenRookMoved{};
    ColorFlags kingRookMoved{};
    ColorFlags hasCastled{};

    // doublePushed[color][file]: that colour's pawn on that file just moved two rows.
    std::array<std::array<bool, 9>, 3> doublePushed{};
};

// The castling state is a base, so its fields read as the position's own
// (pos.kingMoved) and the whole of it is one value (pos.castlingState()).
struct Position : CastlingState {
    Board board{};       // the live position, also the search's working position
    Board startBoard{};  // the standard array, compared with board at move 1

    Color computerColor = White;
    Color opponentColor = Black;
    Color sideToMove = White;

    // Piece list, entries 1..pieceCount; 99 means "not built yet".
    std::uint8_t pieceCount = 99;
    std::array<PackedSquare, 33> pieceSquare{};
    std::array<bool, 33> pieceCaptured{};
    std::array<std::uint8_t, 64> squareIndex{};
    std::uint8_t firstWhiteIndex = 1;
    std::uint8_t firstBlackIndex = 1;
    std::array<std::uint8_t, 3> kingFile{};
    std::array<std::uint8_t, 3> kingRow{};
    std::int32_t nonPawnMaterial = 0;
    std::array<std::array<std::uint8_t, 9>, 3> pawnsOnFile{};  // [color][file]

    std::array<std::int16_t, 13> pieceValue{};  // indexed by PieceCode

    CastlingState& castlingState() { return *this; }
    const CastlingState& castlingState() const { return *this; }
};

constexpr int maxHistoryMoves = 70;

struct GameState {
    std::int16_t moveNumber = 1;
    // moveHistory[n][color]: move n (1..70) of that colour, as coordinate text.
    std::array<std::array<CoordText, 3>, maxHistoryMoves + 1> moveHistory{};
    // recentMoves[row 1..5][color]: the last five full moves, for the repetition test.
    std::array<std::array<CoordText, 3>, 6> recentMoves{};
    bool nonStandardStart = false;
    bool gameOver = false;
    bool quitRequested = false;
    // The person's last move was the reply the computer's line predicted.
    bool predictedReplyPlayed = false;
};

// Fills startBoard with the standard initial array.
void setStandardStart(Position& pos);

// Writes the material values of every piece code.
void setPieceValues(Position& pos);

// Rebuilds the piece list, king squares and non-pawn material from board, then sorts it.
void buildPieceList(Position& pos);

// Groups the piece list into its White block and its Black block (bubble sort,
// equal keys swapped too) and sets firstWhiteIndex and firstBlackIndex.
void sortPieceList(Position& pos);

// Refills pawnsOnFile from board.
void countPawnsOnFiles(Position& pos);

// Whether the piece list, squareIndex, the king squares and the pawn counts all
// agree with the board; when they do not, why names the first disagreement.
bool positionIsConsistent(const Position& pos, std::string* error = nullptr);

// Stores a played move in moveHistory and recentMoves under the mover's colour.
void rememberMove(GameState& game, const Move& move, Color side);

}  // namespace vantrell
