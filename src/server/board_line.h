// What a style-12 board line does to the game: the board, the colours, the
// clocks, and for the opponent's move its castling and en-passant marks, its
// place in the move history and its entry in the game record; and the wait for
// the next board line of a server game.
#pragma once

#include "board/types.h"
#include "game/game.h"
#include "server/clocks.h"
#include "server/link.h"
#include "server/link_server_side.h"
#include "server/style12.h"

namespace vantrell {

// The board the line leaves on `current`: a piece letter or "-" sets its square,
// any other character leaves the square as it was.
Board boardAfterLine(const BoardLine& line, const Board& current);

// Whether the engine can play on the board with that side to move: a possible
// position (one king of each colour, not side by side, the side not to move not
// in check) of no more than the 32 pieces its piece list holds. A board line
// that gives any other board is garbled (or from a variant the program does not
// play).
bool boardIsPlayable(const Board& board, Color sideToMove);

// Copies the line's board into g.pos.board (squares given by a piece letter or
// "-"; any other character leaves the square as it was), sets the side to move,
// the program's colour from the relation (1: the program is to move) and the
// clocks, and marks predictedReplyPlayed when the previous move is the reply the
// engine expected. When that move was the opponent's (the program is now to
// move) it also sets the opponent's castling and en-passant flags from the piece
// that stood on its from-square in `before`, stores it in the move history and
// the recent-move window, counts the move number on after Black, and hands its
// notation, written on `before`, to the game record.
void applyBoardLine(Game& g, ServerClocks& clocks, const BoardLine& line, const Board& before);

// The short notation of the opponent's move on the position `before` (the other
// side state as in pos): told apart from the opponent's other moves there,
// naming the promotion piece, and with "+" when it attacks the king of
// pos.computerColor.
std::string opponentMoveNotation(const Position& pos, const Board& before, const Move& move,
                                 PieceKind promotion);

// Waits for the next style-12 board line of the game (the one already arriving,
// if any), applies it (applyBoardLine) and sets the opponent's clock watch, then
// sends "flag" (the claim of a win should the opponent's clock have run out).
// Sets gameOver instead when the game's end notice arrives
// first or the line is lost.
void applyNextBoardLine(Game& g, ServerClocks& clocks, Link& link, LinkServerSide& side);

}  // namespace vantrell
