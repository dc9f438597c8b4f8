// The computer's half-move in the game: a book move or a searched one, played on
// the board, sent to the server in server mode, recorded and tested for a
// repetition draw; in server mode it then thinks on the opponent's time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/apply_move.h"
#include "game/game.h"

namespace vantrell {

// Makes computerColor's half-move, thinking at most thinkLimitSeconds; sets
// gameOver instead when the computer has no legal move.
void computerMove(Game& g, std::int32_t thinkLimitSeconds);

// Plays the decision of the last think (rootBestMove, notation pvText[1][1]) for
// computerColor: applies it, sends it and the whispers in server mode and waits
// for the echo, records it with its score and line, appends it to the history and
// claims a repetition draw.
void playComputerMove(Game& g);

// Plays a four-character book move (e2e4) and records it without a score. Returns
// false, doing nothing, when the text is not a legal move in the position.
bool playBookMove(Game& g, std::string_view text);

// The record entry of the decision in t, about to be played by computer at the
// game's move moveNumber ("12. Nf3 {score : 0.25 pv : e5}").
std::string computerMoveEntry(const SearchTables& t, Color computer, int moveNumber);

// The server text of a move: e2-e4, or e7-e8=Q for a promotion.
std::string serverMoveText(const Move& move, std::string_view notation);

// In server mode after the move: plays the predicted reply on the board (keeping
// the position to put back) and marks the think as pondering. False when there is
// no real, legal reply to ponder on.
bool startPondering(Game& g);

// Puts back the board and side state that pondering played the reply on, and the
// piece list and pawn counts of that board.
void endPondering(Position& pos, const PonderState::Backup& backup);

// Applies a move of side in the game, beeps unless it is the predicted reply or a
// whole-suite run is going on, and redraws what changed: the squares of the large
// board, or the compact board in server mode.
void showGameMove(Game& g, const Move& move, Color side);

}  // namespace vantrell
