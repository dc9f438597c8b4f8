// The search's make and unmake on the live board, and the two questions about
// moves the rest of the program asks: may this piece go there, and does a move
// leave a king attacked.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "board/attack_sets.h"
#include "board/position.h"
#include "search/attacks.h"
#include "search/movelist.h"

namespace vantrell {

// What the node at one ply saves on entry and reads back after each move.
struct SaveRecord {
    Board board{};
    std::array<std::array<std::uint8_t, 9>, 3> pawnsOnFile{};
    CastlingState castling{};
    std::uint8_t kingFile = 0;  // of the side to move at this ply
    std::uint8_t kingRow = 0;
    std::uint8_t capturedIndex = 0;
    bool captureMade = false;
    std::uint8_t enPassantIndex = 0;  // list index of a pawn taken en passant, 0 if none
    Color side = NoColor;             // the side to move at this ply
    PieceSets pieces{};
};

struct MakeState {
    int ply = 1;  // the ply of the node being searched
    // The pieces as sets of squares, kept by make and unmake for the evaluation at
    // the leaves; whoever starts a search fills them from the position first.
    PieceSets pieces{};
    std::array<SaveRecord, maxPly + 2> saves{};
    std::uint8_t lastMovedIndex = 0;
    std::uint8_t previousLastMovedIndex = 0;
    int rootMoveNumber = 1;
};

// Fills the save record of ply p from the position (its side to move moves next).
void saveNode(const Position& pos, MakeState& make, int p);

// Plays the move on the board and the piece list and hands the move to the other
// side; ends with ply = p + 1. rootIndex is the move's position in the root list
// when p is 1. A promotion takes the next piece of the ply's promotion cycle.
void makeSearchMove(Position& pos, MakeState& make, MoveLists& lists, int p, const Move& move,
                    int rootIndex);

// Takes the move back from the save record of ply p; starts with ply = p.
void unmakeSearchMove(Position& pos, MakeState& make, int p, const Move& move);

// Whether the king of color would be attacked after the move: the king on `king`
// when it is given, otherwise where it stands after the move (a king's own move
// carries it to the to-square). Leaves the position as it found it; castling
// reads the attack maps, which must describe the position.
bool leavesKingAttacked(Position& pos, const AttackMaps& maps, Color color, Move move,
                        std::optional<Square> king = std::nullopt);

// The answer of leavesKingAttacked for a king on `king`, which a king's own move
// carries to its to-square, worked out on the board alone: the move is played on
// the board, the king's square is looked at from outwards, and the board is put
// back. The piece list is neither read nor changed.
bool moveLeavesKingAttacked(Board& board, Square king, Color color, Move move);

// Whether the piece on the move's from-square may go to its to-square by its own
// movement rule (castling included); false for a queen and an empty square.
bool canPieceMove(const Position& pos, const AttackMaps& maps, Move move);

}  // namespace vantrell
