/*
 * Checks the byte layout of an index record, the search for the two book files, and the clearing
 * of the kept openings. The search works in two steps: bookFolders lists the folders in order,
 * then locateBook settles on the first one that has an index and looks for the library in that
 * folder alone. One test goes the whole way, from files with upper-case names to the moves that
 * bookLookup returns.
 */
#include "book/book_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "book/book.h"
#include "book/book_format.h"
#include "book_test_support.h"

namespace vantrell {
namespace {

namespace fs = std::filesystem;
using testing::bookRecord;
using testing::indexBytes;
using testing::ScratchFolder;
using testing::ScriptedRandomConsole;

TEST(BookFormatTest, RecordsAreLittleEndianWithLengthCountedMoves) {
    const BookRecord record = bookRecord(0x0102, "e2e4", "c7c5", 0x0A0B0C0D);
    const BookRecordBytes bytes = encodeBookRecord(record);
    // Sixteen bytes: the count in two, each move as a length byte and four characters, the offset
    // in four. The bytes of both numbers all differ, so a wrong byte order can't go unnoticed:
    // 0x0102 must come out as 02 01.
    const BookRecordBytes expected = {0x02, 0x01, 4,   'e', '2',  'e',  '4',  4,
                                      'c',  '7',  'c', '5', 0x0D, 0x0C, 0x0B, 0x0A};
    EXPECT_EQ(bytes, expected);
    const BookRecord back = decodeBookRecord(bytes);
    EXPECT_EQ(back.gameCount, 0x0102);
    EXPECT_EQ(back.whiteMove, record.whiteMove);
    EXPECT_EQ(back.blackMove, record.blackMove);
    EXPECT_EQ(back.gamesOffset, 0x0A0B0C0Du);
}

TEST(BookFilesTest, ProgramFolderIsWhereTheTestProgramLives) {
    const fs::path own = programFolder();
    ASSERT_FALSE(own.empty());
    // The test needs an entry named test_book beside the test program.
    EXPECT_TRUE(fs::exists(own / "test_book"));
}

TEST(BookFilesTest, CurrentDirectoryComesBeforeTheProgramFolder) {
    BookState book;
    const auto folders = bookFolders(book);
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0], fs::path("."));
    EXPECT_EQ(folders[1], programFolder());
    // A folder set by hand replaces both defaults; neither is kept as a fallback.
    book.folder = "/somewhere";
    EXPECT_EQ(bookFolders(book), std::vector<fs::path>{fs::path("/somewhere")});
}

TEST(BookFilesTest, FirstFolderWithAnIndexServesAndNamesMayDifferInCase) {
    ScratchFolder first;
    ScratchFolder second;
    EXPECT_TRUE(locateBook({first.path(), second.path()}).index.empty());

    // The content is a mere "x" because the search goes by name and doesn't look inside.
    second.write("openindx.dat", "x");
    second.write("openlib.dat", "x");
    BookFiles found = locateBook({first.path(), second.path()});
    EXPECT_EQ(found.index, second.path() / "openindx.dat");
    EXPECT_EQ(found.library, second.path() / "openlib.dat");

    // An upper-case index in the first folder wins; its library must be there too.
    first.write("OPENINDX.DAT", "x");
    found = locateBook({first.path(), second.path()});
    EXPECT_EQ(found.index, first.path() / "OPENINDX.DAT");
    // The library in the second folder must not be borrowed, since the offsets in an index fit
    // only the library made with it.
    EXPECT_TRUE(found.library.empty());
    first.write("OpenLib.Dat", "x");
    EXPECT_EQ(locateBook({first.path(), second.path()}).library, first.path() / "OpenLib.Dat");

    // The exact name is preferred to a case variant.
    first.write("openindx.dat", "x");
    EXPECT_EQ(locateBook({first.path()}).index, first.path() / "openindx.dat");

    // A folder with that name is no file.
    ScratchFolder third;
    fs::create_directory(third.path() / "openindx.dat");
    EXPECT_TRUE(locateBook({third.path()}).index.empty());
    // A folder that doesn't exist gives an empty path, not an exception.
    EXPECT_TRUE(findFileIgnoringCase(third.path() / "missing", "openindx.dat").empty());
}

TEST(BookFilesTest, UpperCaseBookFromADosDiskIsPlayed) {
    ScratchFolder folder;
    folder.write("OPENINDX.DAT", indexBytes({bookRecord(1, "c2c4", "e7e5", 0)}));
    folder.write("OPENLIB.DAT", ".c2c4e7e5b1c3g8f6g1f3b8c6.");
    ScriptedRandomConsole console;
    BookState book;
    book.folder = folder.path().string();
    GameState game;
    console.script = {0};
    EXPECT_EQ(bookLookup(book, game, White, console), "c2c4");
    // The lookup reads the played moves from moveHistory, by move number and then colour, so the
    // test has to enter them itself. The one game has six moves, just the 2 * 2 + 2 that move 2
    // asks for.
    game.moveNumber = 2;
    game.moveHistory[1][White] = coordTextFrom("c2c4");
    game.moveHistory[1][Black] = coordTextFrom("e7e5");
    console.script = {0};
    EXPECT_EQ(bookLookup(book, game, White, console), "b1c3");
}

TEST(BookFilesTest, ResetClearsBothColoursGameCounts) {
    BookState book;
    book.bookState[White] = bookRecord(3, "e2e4", "e7e5", 7);
    book.bookState[Black] = bookRecord(4, "d2d4", "d7d5", 9);
    resetBookState(book);
    // A count of 0 is what later lookups take as having no opening in hand, so the other fields
    // are not checked.
    EXPECT_EQ(book.bookState[White].gameCount, 0);
    EXPECT_EQ(book.bookState[Black].gameCount, 0);
}

}  // namespace
}  // namespace vantrell
