#include "search/setup.h"

#include "board/fen.h"
#include "search/engine.h"

namespace vantrell {

bool setUpFromFen(Engine& e, std::string_view fen, std::string* error) {
    Position pos = e.pos;
    if (!loadPositionFields(pos, fen, error)) return false;
    pos.computerColor = pos.sideToMove;
    pos.opponentColor = otherColor(pos.sideToMove);
    setPieceValues(pos);
    buildPieceList(pos);
    countPawnsOnFiles(pos);
    e.pos = pos;

    e.lists.promotionChoice.fill(0);
    e.lists.lastPromotionMove.fill(Move{});
    for (auto& file : e.lists.mobilityCount) file.fill(0);
    e.attacks = AttackMaps{};
    e.make.ply = 1;
    e.make.lastMovedIndex = 0;
    e.make.previousLastMovedIndex = 0;
    e.make.rootMoveNumber = 1;
    e.game.moveNumber = 1;
    e.iterationDepth = 0;
    return true;
}

}  // namespace vantrell
