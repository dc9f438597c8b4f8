// Missing, short and damaged book files: never a crash, never a move that was not
// read from the files.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/book_format.h"
#include "book_test_support.h"

namespace vantrell {
namespace {

using testing::bookRecord;
using testing::indexBytes;

using BookDamageTest = testing::BookTest;

// The first two lookups run before any file is written, the third with files of zero length. No
// random number may be asked for when there is no record to choose from.
TEST_F(BookDamageTest, MissingOrEmptyFilesGiveNoMove) {
    EXPECT_EQ(lookup(White, 1, {}, {}), "");
    EXPECT_EQ(lookup(Black, 1, {"e2e4"}, {}), "");
    folder.write("openindx.dat", "");
    folder.write("openlib.dat", "");
    EXPECT_EQ(lookup(White, 1, {}, {}), "");
    EXPECT_TRUE(console.asked.empty());
    EXPECT_EQ(book.bookState[White].gameCount, 0);
}

TEST_F(BookDamageTest, OnlyWholeRecordsAreRead) {
    // One record and the first 8 bytes of a second, whose count would be 9.
    std::string bytes =
        indexBytes({bookRecord(5, "e2e4", "e7e5", 0), bookRecord(9, "d2d4", "d7d5", 0)});
    // A record takes 16 bytes, so 24 bytes are one and a half. Had the second been counted, the
    // draw would be over 5 + 9 = 14 instead of 5.
    folder.write("openindx.dat", bytes.substr(0, 24));
    EXPECT_EQ(lookup(White, 1, {}, {4}), "e2e4");
    EXPECT_EQ(console.asked, std::vector<int>{5});
    EXPECT_EQ(lookup(Black, 1, {"d2d4"}, {}), "");
}

TEST_F(BookDamageTest, RecordsBeyondTheSeventiethAreNeverRead) {
    std::vector<BookRecord> records(70, bookRecord(1, "a2a3", "a7a6", 0));
    records.push_back(bookRecord(60000, "h2h4", "h7h5", 0));
    folder.write("openindx.dat", indexBytes(records));
    // Target 70: the first 69 records fall short and each asks for the early pick.
    std::vector<int> script(70, 0);
    // The first number, 69, makes the target 70, which the running sum reaches only at the 70th
    // record. The 69 zeros after it decline the early pick at the records before. Reading the 71st
    // would raise the total to 60070.
    script[0] = 69;
    EXPECT_EQ(lookup(White, 1, {}, script), "a2a3");
    std::vector<int> asked(70, 100);
    asked[0] = 70;
    EXPECT_EQ(console.asked, asked);
    EXPECT_EQ(lookup(Black, 1, {"h2h4"}, {}), "");
}

TEST_F(BookDamageTest, MoveFieldsKeepWhatTheirLengthBytesSay) {
    std::string bytes = indexBytes({bookRecord(1, "e2e4", "e7e5", 0)});
    bytes[2] = 2;  // White's move cut to "e2"
    bytes[7] = 9;  // Black's length byte past the field: the 4 characters it has
    folder.write("openindx.dat", bytes);
    EXPECT_EQ(lookup(White, 1, {}, {0}), "e2");
    // The shortened text is what gets compared: Black finds the record after "e2" but not after
    // the full "e2e4".
    EXPECT_EQ(lookup(Black, 1, {"e2"}, {0}), "e7e5");
    EXPECT_EQ(lookup(Black, 1, {"e2e4"}, {}), "");
}

TEST_F(BookDamageTest, BrokenLibrariesGiveNoMoveOrOnlyMovesTheyHold) {
    struct Case {
        const char* what;
        std::uint16_t count;
        std::uint32_t offset;
        std::string library;
        std::vector<int> script;
        std::string move;
    };
    // White's move 2 needs a game of at least 2 * 2 + 2 = 6 moves that starts with the two played.
    // The library of 26 bytes holds exactly one such game, with its closing '.' at offset 25;
    // cutting one character from a7a6 leaves five whole moves, too few.
    const std::vector<Case> cases = {
        {"offset past the end", 2, 5000, ".e2e4e7e5g1f3b8c6f1b5a7a6.", {}, ""},
        {"games without moves", 3, 0, "...", {}, ""},
        {"count larger than the games", 40, 0, ".e2e4e7e5g1f3b8c6f1b5a7a6.", {0}, "g1f3"},
        {"last game ends with the file", 1, 0, ".e2e4e7e5g1f3b8c6f1b5a7a6", {0}, "g1f3"},
        {"last move cut short", 1, 0, ".e2e4e7e5g1f3b8c6f1b5a7a", {}, ""},
        {"empty library", 1, 0, "", {}, ""},
        {"offset on the last byte", 1, 25, ".e2e4e7e5g1f3b8c6f1b5a7a6.", {}, ""},
    };
    for (const Case& c : cases) {
        folder.write("openindx.dat", indexBytes({bookRecord(c.count, "e2e4", "e7e5", c.offset)}));
        folder.write("openlib.dat", c.library);
        EXPECT_EQ(lookup(White, 2, {"e2e4", "e7e5"}, c.script), c.move) << c.what;
        // An empty script means that no choice may be drawn, so the lookup has to give up before
        // it asks for a number.
        EXPECT_EQ(console.asked.size(), c.script.size()) << c.what;
    }
}

TEST_F(BookDamageTest, MissingLibraryStillGivesTheFirstMoveOnly) {
    folder.write("openindx.dat", indexBytes({bookRecord(2, "d2d4", "g8f6", 0)}));
    // The first move of either side comes from the index record alone, so it needs no library.
    // From move 2 on the games themselves are needed, and the lookup comes back empty.
    EXPECT_EQ(lookup(White, 1, {}, {1}), "d2d4");
    EXPECT_EQ(lookup(White, 2, {"d2d4", "g8f6"}, {}), "");
    EXPECT_EQ(lookup(Black, 1, {"d2d4"}, {0}), "g8f6");
    EXPECT_EQ(lookup(Black, 2, {"d2d4", "g8f6", "c2c4"}, {}), "");
}

TEST_F(BookDamageTest, LaterFileWorkIsUnharmed) {
    folder.write("openindx.dat", "\x01\x00garbage");
    EXPECT_EQ(lookup(White, 1, {}, {}), "");
    // A game record written right after the failed lookup reads back whole.
    const auto record = folder.path() / "game.1";
    {
        // The block closes the stream, which writes the text out before the file is read back.
        std::ofstream out(record);
        out << "1. e4 e5\n";
    }
    EXPECT_EQ(folder.read("game.1"), "1. e4 e5\n");
}

}  // namespace
}  // namespace vantrell
