// The book that the build writes beside the program: whole, legal, and found
// from any directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/book_format.h"
#include "book/book_replay.h"
#include "book_test_support.h"
#include "support/memory_console.h"

namespace vantrell {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;

const fs::path buildFolder = VANTRELL_BINARY_DIR;

// The words of a line of coordinate moves, as the replay takes them.
OpeningText wordsOf(const std::vector<std::string>& moves) {
    OpeningText text;
    for (const std::string& move : moves) text.moves.push_back(MoveWord{move, 1});
    return text;
}

TEST(DefaultBookTest, EveryGameIsLegalAndLongEnough) {
    const std::string index = testing::readFileBytes(buildFolder / bookIndexName);
    const std::string library = testing::readFileBytes(buildFolder / bookLibraryName);
    ASSERT_FALSE(index.empty()) << "the build writes " << (buildFolder / bookIndexName);
    ASSERT_EQ(index.size() % bookRecordSize, 0u);
    ASSERT_LE(index.size(), static_cast<std::size_t>(bookIndexRecords * bookRecordSize));

    auto board = std::make_unique<ReplayBoard>();
    long total = 0;
    std::size_t expectedOffset = 0;
    for (std::size_t at = 0; at < index.size(); at += bookRecordSize) {
        BookRecordBytes bytes{};
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<unsigned char>(index[at + i]);
        }
        const BookRecord record = decodeBookRecord(bytes);
        ASSERT_GT(record.gameCount, 0);
        ASSERT_EQ(record.gamesOffset, expectedOffset) << "record " << at / bookRecordSize;
        total += record.gameCount;
        std::size_t pos = record.gamesOffset;
        for (int g = 0; g < record.gameCount; ++g) {
            ASSERT_EQ(library.at(pos), '.');
            const std::size_t end = library.find('.', pos + 1);
            ASSERT_NE(end, std::string::npos);
            ASSERT_EQ((end - pos - 1) % 4, 0u);
            std::vector<std::string> moves;
            for (std::size_t m = pos + 1; m < end; m += 4) moves.push_back(library.substr(m, 4));
            ASSERT_GE(moves.size(), 10u) << library.substr(pos, end - pos);
            EXPECT_EQ(moves[0], bookMoveText(record.whiteMove));
            EXPECT_EQ(moves[1], bookMoveText(record.blackMove));
            const ReplayResult replay = replayOpening(*board, wordsOf(moves), 140);
            EXPECT_FALSE(replay.failed) << library.substr(pos, end - pos) << ": " << replay.reason;
            EXPECT_FALSE(replay.shortened);
            pos = end;
        }
        expectedOffset = pos;
    }
    EXPECT_EQ(expectedOffset, library.size() - 1);
    EXPECT_LE(total, 65535);  // the first-move choice adds the counts in 16 bits
}

// Both colours play from the book, one half-move each in turn, until it runs out;
// returns the moves. Fails the test on a move that is not legal.
std::vector<std::string> bookAgainstItself(BookState& book, RandomNumbers& random) {
    auto board = std::make_unique<ReplayBoard>();  // replays the moves to check them
    resetBookState(book);
    GameState game;
    std::vector<std::string> played;
    for (int number = 1;; ++number) {
        for (const Color side : {White, Black}) {
            game.moveNumber = static_cast<std::int16_t>(number);
            const std::string move = bookLookup(book, game, side, random);
            if (move.empty()) return played;
            played.push_back(move);
            const ReplayResult replay = replayOpening(*board, wordsOf(played), 140);
            EXPECT_FALSE(replay.failed) << replay.reason << " " << move;
            if (replay.failed) return played;
            Move m;
            EXPECT_TRUE(parseCoordText(move, m));
            rememberMove(game, m, side);
        }
    }
}

TEST(DefaultBookTest, PlaysLegalLinesForBothColours) {
    MemoryConsole console;
    console.seed(4242);
    BookState book;
    book.folder = buildFolder.string();
    std::vector<std::string> firstMoves;
    for (int game = 0; game < 60; ++game) {
        const std::vector<std::string> played = bookAgainstItself(book, console);
        // Every game of the book has at least 10 half-moves, so both sides find a
        // game that agrees for at least four moves each.
        ASSERT_GE(played.size(), 8u) << game;
        firstMoves.push_back(played[0] + played[1]);
    }
    // The choice is random: sixty games do not all open the same way.
    std::sort(firstMoves.begin(), firstMoves.end());
    firstMoves.erase(std::unique(firstMoves.begin(), firstMoves.end()), firstMoves.end());
    EXPECT_GE(firstMoves.size(), 3u);
}

TEST(DefaultBookTest, FoundBesideTheProgramAndOverriddenByTheCurrentDirectory) {
    // This test program lives in the build folder, beside the book; the scratch
    // folder is the current directory, and holds no book yet.
    ScratchFolder elsewhere;
    ASSERT_TRUE(fs::equivalent(fs::current_path(), elsewhere.path()));
    testing::ScriptedRandomConsole console;
    BookState book;
    GameState game;
    console.script = {0};
    const std::string fromBeside = bookLookup(book, game, White, console);
    Move m;
    EXPECT_TRUE(parseCoordText(fromBeside, m)) << fromBeside;

    // A book in the current directory comes first, whatever the case of its names.
    elsewhere.write("OPENINDX.DAT",
                    testing::indexBytes({testing::bookRecord(1, "b2b3", "e7e5", 0)}));
    elsewhere.write("OPENLIB.DAT", ".b2b3e7e5c1b2b8c6.");
    console.script = {0};
    EXPECT_EQ(bookLookup(book, game, White, console), "b2b3");
}

}  // namespace
}  // namespace vantrell
