#include "game/record.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "support/temp_dir.h"

namespace vantrell {
namespace {

using testing::readFileBytes;
using testing::TempDirectory;
using testing::writeFileBytes;

// One game as the game loops drive it: read the number, count up, play, close.
void playRecordedGame(RecordState& r, const std::string& whiteMove, const std::string& blackMove) {
    readGameNumber(r);
    r.gameNumber = static_cast<std::uint8_t>(r.gameNumber + 1);
    recordHalfMove(r, "1. " + whiteMove, White);
    recordHalfMove(r, blackMove, Black);
    appendRecordLine(r, r.gameRecord);
    r.gameRecord.clear();
    std::string error;
    EXPECT_TRUE(saveGameNumber(r, &error)) << error;
}

TEST(RecordTest, FirstGameInAnEmptyDirectoryIsGameOne) {
    TempDirectory dir;
    RecordState r;
    playRecordedGame(r, "e4", "e5 {score : 0.10 pv : Nf3}");
    EXPECT_EQ(readFileBytes("game.1"), "1. e4 e5 {score : 0.10 pv : Nf3}\r\n\r\n");
    EXPECT_EQ(readFileBytes("gamenum.txt"), "1");  // no line end
}

TEST(RecordTest, NumberWrapsAfter255AndAnExistingFileIsAppendedTo) {
    TempDirectory dir;
    writeFileBytes("gamenum.txt", "255");
    writeFileBytes("game.1", "older game\r\n");
    RecordState r;
    playRecordedGame(r, "d4", "d5");
    EXPECT_EQ(readFileBytes("game.0"), "1. d4 d5\r\n\r\n");
    EXPECT_EQ(readFileBytes("gamenum.txt"), "0");
    playRecordedGame(r, "c4", "e6");
    EXPECT_EQ(readFileBytes("game.1"), "older game\r\n1. c4 e6\r\n\r\n");
    EXPECT_EQ(readFileBytes("gamenum.txt"), "1");
}

TEST(RecordTest, GameNumberFileContents) {
    struct Case {
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {"7", 7},   {"7\r\n", 7}, {" 12 ", 12}, {"300", 44}, {"256", 0},
        {"abc", 0}, {"", 0},      {"12abc", 0}, {"-1", 255},
    };
    TempDirectory dir;
    for (const Case& c : cases) {
        writeFileBytes("gamenum.txt", c.text);
        RecordState r;
        r.gameNumber = 99;
        readGameNumber(r);
        EXPECT_EQ(r.gameNumber, c.expected) << "gamenum.txt holding \"" << c.text << '"';
    }
    std::filesystem::remove("gamenum.txt");
    RecordState r;
    r.gameNumber = 99;
    readGameNumber(r);
    EXPECT_EQ(r.gameNumber, 0);
}

TEST(RecordTest, HalfMovesMakeFullMoveLines) {
    TempDirectory dir;
    RecordState r;
    r.gameNumber = 3;

    // A problem with Black to move: the line starts with the space.
    recordHalfMove(r, "Rxb2 {score : 1.25 pv : Kxb2}", Black);
    EXPECT_EQ(r.lastRecordedColor, Black);
    EXPECT_EQ(readFileBytes("game.3"), " Rxb2 {score : 1.25 pv : Kxb2}\r\n");

    // White's entry waits for Black's; nothing is written in between.
    recordHalfMove(r, "2. Nf3", White);
    EXPECT_EQ(r.gameRecord, "2. Nf3");
    EXPECT_EQ(r.lastRecordedColor, White);
    EXPECT_EQ(readFileBytes("game.3"), " Rxb2 {score : 1.25 pv : Kxb2}\r\n");
    recordHalfMove(r, "Nc6", Black);
    EXPECT_TRUE(r.gameRecord.empty());
    EXPECT_EQ(readFileBytes("game.3"), " Rxb2 {score : 1.25 pv : Kxb2}\r\n2. Nf3 Nc6\r\n");
}

TEST(RecordTest, LongLinesAreWrittenWhole) {
    TempDirectory dir;
    RecordState r;
    r.gameNumber = 5;
    std::string pv;
    for (int i = 0; i < 60; ++i) pv += " Nf3 Nc6";
    const std::string white = "12. e4 {score : 0.25 pv :" + pv + "}";
    recordHalfMove(r, white, White);
    recordHalfMove(r, "e5 {score : -0.25 pv :" + pv + "}", Black);
    const std::string expected = white + " e5 {score : -0.25 pv :" + pv + "}\r\n";
    ASSERT_GT(expected.size(), 500u);
    EXPECT_EQ(readFileBytes("game.5"), expected);
}

TEST(RecordTest, GameFileErrorsThrowAndGameNumberErrorsAreIgnored) {
    TempDirectory dir;
    RecordState r;
    r.gameNumber = 4;
    std::filesystem::create_directory("game.4");  // cannot be opened as a file
    EXPECT_THROW(appendRecordLine(r, "1. e4 e5"), RecordIoError);
    try {
        appendRecordLine(r, "1. e4 e5");
    } catch (const RecordIoError& error) {
        EXPECT_NE(std::string(error.what()).find("game.4"), std::string::npos) << error.what();
    }

    if (std::filesystem::exists("/dev/full")) {
        r.gameNumber = 6;
        std::filesystem::create_symlink("/dev/full", "game.6");  // a link is refused
        recordHalfMove(r, "1. e4", White);
        EXPECT_THROW(recordHalfMove(r, "e5", Black), RecordIoError);
    }

    std::filesystem::create_directory("gamenum.txt");
    std::string error;
    EXPECT_FALSE(saveGameNumber(r, &error));
    EXPECT_EQ(error, "cannot write gamenum.txt: Is a directory");
    EXPECT_NO_THROW(readGameNumber(r));
    EXPECT_EQ(r.gameNumber, 0);
}

// A game.N or gamenum.txt that is a link (to a file of the person's, or to one
// not made yet) is never written through: the game would be appended to its
// target, the number written over it. The link and its target stay as they were.
TEST(RecordTest, RecordsAreNotWrittenThroughLinks) {
    TempDirectory dir;
    writeFileBytes("precious", "keep me\n");
    std::filesystem::create_symlink("precious", "game.3");
    std::filesystem::create_symlink("precious", "gamenum.txt");
    std::filesystem::create_symlink("not-yet", "game.4");
    RecordState r;
    r.gameNumber = 3;
    try {
        appendRecordLine(r, "1. e4 e5");
        ADD_FAILURE() << "a record written through a link";
    } catch (const RecordIoError& error) {
        EXPECT_STREQ(error.what(),
                     "cannot open game record game.3 is a link: records are not written "
                     "through links");
    }
    r.gameNumber = 4;
    EXPECT_THROW(appendRecordLine(r, "1. e4 e5"), RecordIoError);
    EXPECT_FALSE(std::filesystem::exists("not-yet"));
    std::string error;
    EXPECT_FALSE(saveGameNumber(r, &error));
    EXPECT_EQ(error, "cannot write gamenum.txt is a link: records are not written through links");
    EXPECT_EQ(readFileBytes("precious"), "keep me\n");

    // The start-up check says so before any game.
    EXPECT_FALSE(recordFilesWritable(&error));
    EXPECT_EQ(error, "cannot write the game records in " + dir.path().string() +
                         " (gamenum.txt is a link: records are not written through links); "
                         "start the program in a folder where it can write.");
}

// gamenum.txt that is no regular file is not read: a pipe would hold the
// program up before its first game, a device fill its memory. It reads as 0 and
// the start-up check names it.
TEST(RecordTest, AGameNumberFileThatIsNoFileIsNotRead) {
    TempDirectory dir;
    ASSERT_EQ(::mkfifo("gamenum.txt", 0600), 0);
    RecordState r;
    r.gameNumber = 9;
    std::string error;
    EXPECT_FALSE(readGameNumber(r, &error));
    EXPECT_EQ(r.gameNumber, 0);
    EXPECT_EQ(error, "gamenum.txt: not a regular file");
    EXPECT_FALSE(recordFilesWritable(&error));
    EXPECT_EQ(error, "cannot write the game records in " + dir.path().string() +
                         " (gamenum.txt is not a file); start the program in a folder where it "
                         "can write.");
    std::filesystem::remove("gamenum.txt");
    writeFileBytes("gamenum.txt", "7");
    std::filesystem::resize_file("gamenum.txt", 1 << 20);  // a number and a megabyte of zeros
    EXPECT_FALSE(readGameNumber(r, &error));
    EXPECT_EQ(error, "gamenum.txt: larger than 4096 bytes");
}

// What the current folder holds: each name with its bytes ("/" for a folder).
std::map<std::string, std::string> folderContents() {
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        contents[entry.path().filename().string()] =
            entry.is_directory() ? "/" : readFileBytes(entry.path());
    }
    return contents;
}

// The start-up check finds the folders where a game would stop on its record, and
// leaves every folder as it found it: no empty game file, gamenum.txt untouched.
TEST(RecordTest, StartUpCheckFindsFoldersWhereTheRecordCannotBeWritten) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        const char* failingFile;  // nullptr when the records can be written
    };
    const auto folder = [](const char* name) { std::filesystem::create_directory(name); };
    const Case cases[] = {
        {"an empty folder", [] {}, nullptr},
        {"the next game file there already",
         [] {
             writeFileBytes("gamenum.txt", "6");
             writeFileBytes("game.7", "1. e4 e5\r\n");
         },
         nullptr},
        {"the next game file still to be made", [] { writeFileBytes("gamenum.txt", "6"); },
         nullptr},
        {"gamenum.txt a folder", [&] { folder("gamenum.txt"); }, "gamenum.txt is a folder"},
        {"the next game file a folder",
         [&] {
             writeFileBytes("gamenum.txt", "6");
             writeFileBytes("game.6", "1. d4 d5\r\n");
             folder("game.7");
         },
         "game.7 is a folder"},
        {"after 255 comes 0",
         [&] {
             writeFileBytes("gamenum.txt", "255");
             folder("game.0");
         },
         "game.0 is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDirectory dir;
        c.prepare();
        const std::map<std::string, std::string> before = folderContents();
        std::string error;
        EXPECT_EQ(recordFilesWritable(&error), c.failingFile == nullptr);
        if (c.failingFile != nullptr) {
            EXPECT_EQ(error, "cannot write the game records in " + dir.path().string() + " (" +
                                 c.failingFile +
                                 "); start the program in a folder where it can write.");
        }
        EXPECT_EQ(folderContents(), before);
    }

    // A folder where nothing can be made, not even by root.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path("/proc");
    std::string error;
    EXPECT_FALSE(recordFilesWritable(&error));
    EXPECT_EQ(error.rfind("cannot write the game records in /proc (gamenum.txt: ", 0), 0u) << error;
    std::filesystem::current_path(previous);
}

}  // namespace
}  // namespace vantrell

namespace vantrell {
namespace {

TEST(RecordTest, TheSavedGamesLineNamesEachFileWrittenAndShortensHome) {
    struct Case {
        std::vector<std::uint8_t> numbers;
        const char* folder;
        const char* home;
        const char* line;
    };
    const std::vector<Case> cases = {
        {{7},
         "/home/ann/.local/share/vantrell",
         "/home/ann",
         "Game 7 saved in ~/.local/share/vantrell/game.7"},
        {{7}, "/home/ann", "/home/ann/", "Game 7 saved in ~/game.7"},
        {{7}, "/home/annex/games", "/home/ann", "Game 7 saved in /home/annex/games/game.7"},
        {{255, 0}, "/tmp/g", "", "Games saved in /tmp/g: game.255, game.0"},
        {{3}, "/srv/games", "/", "Game 3 saved in /srv/games/game.3"},
        {{}, "/tmp/g", "/root", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(savedGamesLine(c.numbers, c.folder, c.home), c.line) << c.folder;
    }
    // A game from another array names the file its start was saved in.
    EXPECT_EQ(savedGamesLine({7}, "/g", "", {7}),
              "Game 7 saved in /g/game.7 (its start in game.7.fen)");
    EXPECT_EQ(savedGamesLine({7, 8}, "/g", "", {8}),
              "Games saved in /g: game.7, game.8 (its start in game.8.fen)");
}

TEST(RecordTest, EveryFileAppendedToIsNotedOnceInTheOrderOfItsFirstLine) {
    TempDirectory dir;
    RecordState r;
    for (const int number : {4, 4, 9, 4, 0}) {
        r.gameNumber = static_cast<std::uint8_t>(number);
        appendRecordLine(r, "");
    }
    EXPECT_EQ(r.filesWritten, (std::vector<std::uint8_t>{4, 9, 0}));
}

}  // namespace
}  // namespace vantrell
