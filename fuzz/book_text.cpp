// The book builder's readers: PGN, plain move lines and ECO classification text
// read into games, each game played from the standard position, and the games
// that play laid out as the two book files, which must then hold what went in.
//
// The input: one byte choosing the form, then the text.
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/position.h"
#include "book/book_builder.h"
#include "book/book_format.h"
#include "book/book_replay.h"
#include "book/opening_text.h"
#include "fuzz_support.h"

namespace {

using namespace vantrell;
using vantrell::fuzz::check;

constexpr OpeningFormat formats[3] = {OpeningFormat::Pgn, OpeningFormat::Lines, OpeningFormat::Eco};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 8192) return 0;
    const OpeningFormat format = formats[data[0] % 3];
    std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    const std::vector<OpeningText> games = readOpeningText(in, format);

    static const auto board = std::make_unique<ReplayBoard>();
    *board = ReplayBoard{};  // nothing carried over from the last input
    std::vector<BookLine> lines;
    const int maxPlies = 1 + data[0] % 40;
    for (const OpeningText& game : games) {
        for (const MoveWord& word : game.moves) {
            check(!word.text.empty(), "an empty move word");
            check(word.line >= game.line, "a move word before its game's line");
        }
        const ReplayResult result = replayOpening(*board, game, maxPlies);
        check(static_cast<int>(result.moves.size()) <= maxPlies, "a line longer than asked");
        if (result.failed) {
            check(!result.reason.empty(), "a failed line without a reason");
            continue;
        }
        for (const CoordText& move : result.moves) {
            check(onBoard(move.c[0] - 'a' + 1, move.c[1] - '0') &&
                      onBoard(move.c[2] - 'a' + 1, move.c[3] - '0'),
                  "a book move off the board:", move.str());
        }
        lines.push_back(result.moves);
    }

    std::vector<BookLine> leaves = lines;
    dropContinuedLines(leaves);
    check(leaves.size() <= lines.size(), "dropping lines added some");

    // The files hold every opening kept: each record's offset is the '.' before
    // its games, and its games are there one after another.
    const BookImage image = buildBookImage(lines);
    check(image.index.size() == static_cast<std::size_t>(image.pairs) * bookRecordSize,
          "the index size does not match its records");
    check(image.pairs <= bookIndexRecords, "more records than the index holds");
    for (int i = 0; i < image.pairs; ++i) {
        BookRecordBytes bytes{};
        for (int b = 0; b < bookRecordSize; ++b) {
            bytes[static_cast<std::size_t>(b)] =
                static_cast<unsigned char>(image.index[static_cast<std::size_t>(i * 16 + b)]);
        }
        const BookRecord record = decodeBookRecord(bytes);
        check(record.gamesOffset < image.library.size() &&
                  image.library[record.gamesOffset] == bookGameEnd,
              "a record's offset is not the '.' before its games");
        std::size_t at = record.gamesOffset + 1;
        for (int g = 0; g < record.gameCount; ++g) {
            check(image.library.substr(at, 4) == bookMoveText(record.whiteMove),
                  "a game that does not open with its record's move");
            const std::size_t end = image.library.find(bookGameEnd, at);
            check(end != std::string::npos && (end - at) % 4 == 0, "a game cut short");
            at = end + 1;
        }
    }
    return 0;
}
