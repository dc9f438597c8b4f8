// Chess's own rules on a whole FEN line, as a GUI or a record's start hands it
// over: a line that is read is a possible position and reads back from its own
// FEN; every legal move reads back from its SAN and its long algebraic, and
// leaves a possible position; the engine's position made from it is consistent.
#include "board/chess_rules.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "board/position.h"
#include "fuzz_support.h"

namespace {

using namespace vantrell;
using vantrell::fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 512) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ChessPosition pos = standardStart();
    const ChessPosition before = pos;
    std::string why;
    if (!readFen(text, pos, &why)) {
        check(!why.empty() && why.find('\n') == std::string::npos,
              "a refused FEN without a one-line reason");
        check(pos == before, "a refused FEN changed the position");
        return 0;
    }
    check(positionIsPossible(pos.board, pos.sideToMove, nullptr), "an impossible position read");
    const std::string fen = fenText(pos);
    ChessPosition again;
    check(readFen(fen, again, &why) && again == pos, "a FEN does not read back:", fen);

    const std::vector<ChessMove> moves = chessLegalMoves(pos);
    const ChessEnd end = chessGameEnd(pos);
    check((end == ChessEnd::None) == !moves.empty(), "a game end that disagrees with the moves");
    for (const ChessMove& m : moves) {
        const std::string san = sanText(pos, m);
        const auto fromSan = readSanMove(pos, san);
        check(fromSan && *fromSan == m, "a move does not read back from its SAN:", san);
        const std::string uci = uciText(m);
        const auto fromUci = readUciMove(pos, uci);
        check(fromUci && *fromUci == m, "a move does not read back from its UCI text:", uci);
        ChessPosition next = pos;
        playChessMove(next, m);
        check(positionIsPossible(next.board, next.sideToMove, nullptr),
              "a legal move left an impossible position:", san);
    }

    Position engine;
    setEnginePosition(pos, engine);
    std::string reason;
    check(positionIsConsistent(engine, &reason), "the engine's position is inconsistent:", reason);
    return 0;
}
