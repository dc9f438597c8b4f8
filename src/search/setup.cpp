/*
 * Sets up a position from FEN text for a new search, with the computer playing the side to move.
 */
#include "search/setup.h"

#include "board/fen.h"

namespace vantrell {

bool readFen(std::string_view fen, Position& pos, SearchTables& t, std::string* error) {
    // Parsed into a copy, so a rejected text leaves pos and the tables unchanged.
    Position loaded = pos;
    if (!readFen(fen, loaded, error)) return false;
    loaded.computerColor = loaded.sideToMove;
    loaded.opponentColor = otherColor(loaded.sideToMove);
    setPieceValues(loaded);
    buildPieceList(loaded);
    countPawnsOnFiles(loaded);
    pos = loaded;

    t.lists.promotionChoice.fill(0);
    t.lists.lastPromotionMove.fill(Move{});
    for (auto& file : t.lists.mobilityCount) file.fill(0);
    t.attacks = AttackMaps{};
    t.make.ply = 1;
    t.make.lastMovedIndex = 0;
    t.make.previousLastMovedIndex = 0;
    t.make.rootMoveNumber = 1;
    // At 4 or below the search's repetition test returns early, so leftover recentMoves are not
    // read.
    t.history.moveNumber = 1;
    t.iterationDepth = 0;
    return true;
}

}  // namespace vantrell
