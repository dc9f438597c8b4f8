// The starting arrays: normal chess and the wild variants 0, 1, 2, 3, 4, 5 and 8.
#pragma once

#include "board/random_numbers.h"
#include "board/types.h"

namespace vantrell {

// Fills board with the starting array of the variant (99 or any unknown number:
// normal chess), drawing its random numbers from random.
void setUpWild(Board& board, int wildVariant, RandomNumbers& random);

// Puts the piece on a random empty square of its colour's back rank (row 8 for
// White, row 1 for Black). The back rank must have an empty square.
void placeOnBackRank(Board& board, PieceCode piece, RandomNumbers& random);

}  // namespace vantrell
