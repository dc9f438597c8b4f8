// Carrying out the computer's decision: the board, the server, the game record,
// the move history, the repetition draw and the start of pondering.
#pragma once

#include <string>
#include <string_view>

#include "board/types.h"

namespace vantrell {

struct Engine;

// Plays rootBestMove (notation pvText[1][1]) for computerColor: applies it, sends
// it and the whispers in server mode and waits for the echo, records it with its
// score and line, appends it to the history and claims a repetition draw.
void playComputerMove(Engine& e);

// Plays a four-character book move (e2e4) and records it without a score. Returns
// false, doing nothing, when the text is not a legal move in the position.
bool playBookMove(Engine& e, std::string_view text);

// The record entry of the move about to be played ("12. Nf3 {score : 0.25 pv : e5}").
std::string computerMoveEntry(Engine& e);

// The server text of a move: e2-e4, or e7-e8=Q for a promotion.
std::string serverMoveText(const Move& move, std::string_view notation);

// In server mode after the move: plays the predicted reply on the board (keeping
// the position to put back) and marks the think as pondering. False when there is
// no real, legal reply to ponder on.
bool startPondering(Engine& e);

// Puts back the board and side state that pondering played the reply on.
void endPondering(Engine& e);

// The number of valid moves in the line behind the move played.
int playedLineLength(const Engine& e);

}  // namespace vantrell
