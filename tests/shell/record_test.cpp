/*
 * Checks how games are written to game.N and how the number N is kept in gamenum.txt, by calling
 * the record functions on a bare Engine in a temporary directory. The tests work through two
 * fields of engine.record: gameNumber picks the file, and gameRecord holds White's half move until
 * Black's completes the line. File contents are compared byte for byte, so the CR LF line ends
 * count too.
 */
#include "shell/record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../support/temp_dir.h"
#include "search/engine.h"

namespace vantrell {
namespace {

using testing::readFileBytes;
using testing::TempDirectory;
using testing::writeFileBytes;

// One game as the game loops drive it: read the number, count up, play, close.
void playRecordedGame(Engine& e, const std::string& whiteMove, const std::string& blackMove) {
    readGameNumber(e);
    // The cast keeps the number in one byte: 255 + 1 = 256 becomes 0, so the game after 255 goes
    // to game.0.
    e.record.gameNumber = static_cast<std::uint8_t>(e.record.gameNumber + 1);
    recordHalfMove(e, "1. " + whiteMove, White);
    recordHalfMove(e, blackMove, Black);
    // Black's half move has already written its line and emptied gameRecord, so this appends a
    // bare line end, the blank line that closes a game.
    appendRecordLine(e, e.record.gameRecord);
    e.record.gameRecord.clear();
    saveGameNumber(e);
}

TEST(RecordTest, FirstGameInAnEmptyDirectoryIsGameOne) {
    TempDirectory dir;
    Engine e;
    playRecordedGame(e, "e4", "e5 {score : 0.10 pv : Nf3}");
    EXPECT_EQ(readFileBytes("game.1"), "1. e4 e5 {score : 0.10 pv : Nf3}\r\n\r\n");
    EXPECT_EQ(readFileBytes("gamenum.txt"), "1");  // no line end
}

TEST(RecordTest, NumberWrapsAfter255AndAnExistingFileIsAppendedTo) {
    TempDirectory dir;
    writeFileBytes("gamenum.txt", "255");
    writeFileBytes("game.1", "older game\r\n");
    Engine e;
    playRecordedGame(e, "d4", "d5");
    EXPECT_EQ(readFileBytes("game.0"), "1. d4 d5\r\n\r\n");
    EXPECT_EQ(readFileBytes("gamenum.txt"), "0");
    // Reads back the 0 just saved and counts up to 1, the number of the file that already exists.
    playRecordedGame(e, "c4", "e6");
    EXPECT_EQ(readFileBytes("game.1"), "older game\r\n1. c4 e6\r\n\r\n");
    EXPECT_EQ(readFileBytes("gamenum.txt"), "1");
}

TEST(RecordTest, GameNumberFileContents) {
    struct Case {
        const char* text;
        int expected;
    };
    // Numbers are reduced to one byte: 300 - 256 = 44, and -1 gives 255. Blanks around the digits
    // are accepted, but 12abc gives 0, not 12.
    const Case cases[] = {
        {"7", 7},   {"7\r\n", 7}, {" 12 ", 12}, {"300", 44}, {"256", 0},
        {"abc", 0}, {"", 0},      {"12abc", 0}, {"-1", 255},
    };
    TempDirectory dir;
    for (const Case& c : cases) {
        writeFileBytes("gamenum.txt", c.text);
        Engine e;
        // No case expects 99, so a read that left the number untouched would fail.
        e.record.gameNumber = 99;
        readGameNumber(e);
        EXPECT_EQ(e.record.gameNumber, c.expected) << "gamenum.txt holding \"" << c.text << '"';
    }
    std::filesystem::remove("gamenum.txt");
    Engine e;
    e.record.gameNumber = 99;
    readGameNumber(e);
    EXPECT_EQ(e.record.gameNumber, 0);
}

TEST(RecordTest, HalfMovesMakeFullMoveLines) {
    TempDirectory dir;
    Engine e;
    e.record.gameNumber = 3;

    // A problem with Black to move: the line starts with the space.
    recordHalfMove(e, "Rxb2 {score : 1.25 pv : Kxb2}", Black);
    EXPECT_EQ(e.record.lastRecordedColor, Black);
    EXPECT_EQ(readFileBytes("game.3"), " Rxb2 {score : 1.25 pv : Kxb2}\r\n");

    // White's entry waits for Black's; nothing is written in between.
    recordHalfMove(e, "2. Nf3", White);
    EXPECT_EQ(e.record.gameRecord, "2. Nf3");
    EXPECT_EQ(e.record.lastRecordedColor, White);
    EXPECT_EQ(readFileBytes("game.3"), " Rxb2 {score : 1.25 pv : Kxb2}\r\n");
    recordHalfMove(e, "Nc6", Black);
    EXPECT_TRUE(e.record.gameRecord.empty());
    EXPECT_EQ(readFileBytes("game.3"), " Rxb2 {score : 1.25 pv : Kxb2}\r\n2. Nf3 Nc6\r\n");
}

TEST(RecordTest, LongLinesAreWrittenWhole) {
    TempDirectory dir;
    Engine e;
    e.record.gameNumber = 5;
    std::string pv;
    for (int i = 0; i < 60; ++i) pv += " Nf3 Nc6";
    const std::string white = "12. e4 {score : 0.25 pv :" + pv + "}";
    recordHalfMove(e, white, White);
    recordHalfMove(e, "e5 {score : -0.25 pv :" + pv + "}", Black);
    const std::string expected = white + " e5 {score : -0.25 pv :" + pv + "}\r\n";
    // Each pv alone is 60 * 8 = 480 characters, so the two halves together are well past 500.
    ASSERT_GT(expected.size(), 500u);
    EXPECT_EQ(readFileBytes("game.5"), expected);
}

TEST(RecordTest, GameFileErrorsThrowAndGameNumberErrorsAreIgnored) {
    TempDirectory dir;
    Engine e;
    e.record.gameNumber = 4;
    std::filesystem::create_directory("game.4");  // cannot be opened as a file
    EXPECT_THROW(appendRecordLine(e, "1. e4 e5"), RecordIoError);
    try {
        appendRecordLine(e, "1. e4 e5");
    } catch (const RecordIoError& error) {
        EXPECT_NE(std::string(error.what()).find("game.4"), std::string::npos) << error.what();
    }

    if (std::filesystem::exists("/dev/full")) {
        e.record.gameNumber = 6;
        std::filesystem::create_symlink("/dev/full", "game.6");  // every write fails
        // White's entry only waits in memory; the full device is first written to when Black's
        // completes the line.
        recordHalfMove(e, "1. e4", White);
        EXPECT_THROW(recordHalfMove(e, "e5", Black), RecordIoError);
    }

    std::filesystem::create_directory("gamenum.txt");
    EXPECT_NO_THROW(saveGameNumber(e));
    EXPECT_NO_THROW(readGameNumber(e));
    // The failed read sets 0 instead of keeping the earlier 4 or 6.
    EXPECT_EQ(e.record.gameNumber, 0);
}

}  // namespace
}  // namespace vantrell
