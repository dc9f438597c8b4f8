// Game record text as vantrell-pgn reads it: split into games, each played from
// the standard start under chess's rules and written as PGN. Whatever the text,
// every message is one printable line, and the PGN's movetext reads back move
// by move.
#include <cstdint>
#include <string>
#include <string_view>

#include "board/chess_rules.h"
#include "board/record_pgn.h"
#include "fuzz_support.h"

namespace {

using namespace vantrell;
using vantrell::fuzz::check;

// Whether a message can go to a terminal as it stands: no control bytes.
bool printableLine(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 16384) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const RecordFile file = readRecordText(text);
    for (const std::string& fault : file.faults) {
        check(printableLine(fault), "a fault message with control bytes:", fault);
    }
    for (const RecordGame& record : file.games) {
        PgnGame game;
        const auto refused =
            convertRecordGame(record, standardStart(), computerColorOf(record), game);
        if (refused) check(printableLine(*refused), "a refusal with control bytes:", *refused);
        check(game.moves.size() <= record.moves.size(), "more PGN moves than record moves");
        ChessPosition pos = game.start;
        for (const PgnMove& m : game.moves) {
            const auto move = readSanMove(pos, m.san);
            check(move.has_value(), "a PGN move that does not read back:", m.san);
            playChessMove(pos, *move);
        }
        const std::string pgn = pgnText(game);
        check(!pgn.empty() && pgn.back() == '\n', "PGN text that does not end its line");
    }
    return 0;
}
