// vantrell-makebook's work: reading opening lines, checking every move, grouping
// the games by their first two half-moves and writing both book files.
#include "book/makebook.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "book/book.h"
#include "book_test_support.h"

namespace vantrell {
namespace {

using testing::ScratchFolder;
using testing::ScriptedRandomConsole;

// Four games with tags, comments, a variation, an annotation glyph, a numeric
// annotation, a ';' comment and the four kinds of result.
constexpr std::string_view fourGames =
    "[Event \"a\"]\n"
    "[White \"x\"]\n"
    "\n"
    "1. e4 {best by test} e5 2. Nf3 (2. f4 exf4 3. Nf3) Nc6\n"
    "3. Bb5 $1 a6 ; the Morphy defence\n"
    "1-0\n"
    "\n"
    "[Event \"b\"]\n"
    "1. d4 d5 2. c4 e6 3. Nc3 Nf6 *\n"
    "\n"
    "[Event \"c\"]\n"
    "1. e4 e5 2. Nf3 Nf6 3. Nxe5 !? d6 1/2-1/2\n"
    "\n"
    "[Event \"d\"]\n"
    "1.e4 c5 2.Nf3 d6 0-1\n";

// The files those games give, worked out by hand. The e4 e5 pair has two games
// and comes first; d4 d5 and e4 c5 have one each and keep their order of first
// appearance. Library: '.' at 0, game a at 1..24 and its '.' at 25, game c at
// 26..49 and '.' at 50, game b at 51..74 and '.' at 75, game d at 76..91 and '.'
// at 92. Each offset is that of the '.' before the opening's first game.
// clang-format off
const std::vector<unsigned char> expectedIndex = {
    2, 0,  4, 'e', '2', 'e', '4',  4, 'e', '7', 'e', '5',   0, 0, 0, 0,  // 2 games from 0
    1, 0,  4, 'd', '2', 'd', '4',  4, 'd', '7', 'd', '5',  50, 0, 0, 0,  // 1 game from 50
    1, 0,  4, 'e', '2', 'e', '4',  4, 'c', '7', 'c', '5',  75, 0, 0, 0,  // 1 game from 75
};
// clang-format on
const std::string expectedLibrary =
    ".e2e4e7e5g1f3b8c6f1b5a7a6"
    ".e2e4e7e5g1f3g8f6f3e5d7d6"
    ".d2d4d7d5c2c4e7e6b1c3g8f6"
    ".e2e4c7c5g1f3d7d6"
    ".";

// What one run leaves behind. The status starts at -1, a value no test here expects, so a result
// that was never filled in cannot pass for a success or for a reported failure.
struct MakeBookRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Goes through the real argument parser rather than filling the options by hand, with the extra
// options placed before the input files. Both output streams are captured as text, so a test can
// compare the messages whole.
MakeBookRun makeBook(const ScratchFolder& folder, std::vector<std::string> inputs,
                     std::vector<std::string_view> extra = {}) {
    // The arguments are views into the strings of inputs, a by-value parameter, so they stay valid
    // until this function returns.
    std::vector<std::string_view> args = extra;
    for (const std::string& input : inputs) {
        args.push_back(input);
    }
    MakeBookOptions options;
    std::string message;
    // An EXPECT, since GoogleTest's ASSERT macros can only be used in functions that return void.
    // After a failed parse the run therefore still goes ahead.
    EXPECT_EQ(parseMakeBookArgs(args, options, &message), MakeBookArgs::Run) << message;
    // Set after parsing, so that an -o among the extra options could not send the files outside
    // the scratch folder.
    options.outputFolder = folder.path();
    std::ostringstream out;
    std::ostringstream err;
    MakeBookRun run;
    run.status = runMakeBook(options, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// Compares both files byte for byte with the hand-made ones, then reads them back through
// bookLookup, so that writer and reader are checked against each other as well as against the
// table.
TEST(MakeBookTest, SmallPgnGivesTheHandComputedBytes) {
    ScratchFolder folder;
    folder.write("four.pgn", fourGames);
    const std::string input = (folder.path() / "four.pgn").string();
    const MakeBookRun run = makeBook(folder, {input});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Checks the literal itself before it is used: three games of 1 + 24 characters, one of 1 + 16
    // and the closing '.' give 75 + 17 + 1 = 93, the size the report must print.
    ASSERT_EQ(expectedLibrary.size(), 93u);
    // Built from a range because the index holds zero bytes; as a C string it would end after its
    // first byte.
    EXPECT_EQ(folder.read("openindx.dat"), std::string(expectedIndex.begin(), expectedIndex.end()));
    EXPECT_EQ(folder.read("openlib.dat"), expectedLibrary);
    const std::string where = folder.path().string();
    // A pair is one index record, so the 3 pairs take 3 * 16 = 48 bytes, while the library line
    // counts games.
    EXPECT_EQ(run.out,
              "read 4 opening lines from 1 file\n"
              "wrote " +
                  where +
                  "/openindx.dat: 3 pairs, 48 bytes\n"
                  "wrote " +
                  where + "/openlib.dat: 4 games, 93 bytes\n");
    // A finished run must leave no index under its temporary name beside the real one.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "openindx.dat.tmp"));

    // The lookup plays from what was written.
    ScriptedRandomConsole console;
    BookState book;
    book.folder = where;
    GameState game;
    // Rows of moveHistory are move numbers counted from 1, so row 0 is not used here. One game of
    // the library opens with d2d4, which leaves d7d5 as the only reply.
    game.moveHistory[1][White] = coordTextFrom("d2d4");
    // One number allows one draw; a second would fail the test.
    console.script = {0};
    EXPECT_EQ(bookLookup(book, game, Black, console), "d7d5");
    // The move number and the history have to advance together: before Black's second move, row 1
    // is complete and row 2 holds only White's move.
    game.moveNumber = 2;
    game.moveHistory[1][Black] = coordTextFrom("d7d5");
    game.moveHistory[2][White] = coordTextFrom("c2c4");
    console.script = {0};
    EXPECT_EQ(bookLookup(book, game, Black, console), "e7e6");
}

TEST(MakeBookTest, PlainLinesTakeSanCoordinatesAndComments) {
    ScratchFolder folder;
    folder.write("lines.txt",
                 "# two ways of writing the same line, and a third line\n"
                 "e4 e5 Nf3 Nc6 Bb5\n"
                 "e2e4 e7-e5 g1f3 b8c6 f1b5   # coordinates\n"
                 "\n"
                 "1. c4 e5 2. Nc3 Nf6 3. g3 d5 4. cxd5 Nxd5\n");
    const MakeBookRun run = makeBook(folder, {(folder.path() / "lines.txt").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    // The first two lines spell the same five half-moves and both are kept: without --leaves,
    // repeated games stay and add to their pair's count.
    EXPECT_EQ(folder.read("openlib.dat"),
              ".e2e4e7e5g1f3b8c6f1b5.e2e4e7e5g1f3b8c6f1b5.c2c4e7e5b1c3g8f6g2g3d7d5c4d5f6d5.");
    // Three games but two opening pairs, so two records of 16 bytes.
    EXPECT_EQ(folder.read("openindx.dat").size(), 32u);
}

TEST(MakeBookTest, EcoClassificationFilesAreRead) {
    ScratchFolder folder;
    // An entry runs on to its '*', so the moves of C60 are gathered from two lines. A00a has no
    // moves and adds no game.
    folder.write("small.eco",
                 "# a comment line\n"
                 "A00a \"Start position\"  *\n"
                 "B20 \"Sicilian\"  1.e4 c5 *\n"
                 "C60 \"Spanish (Ruy Lopez)\"\n"
                 "  1.e4 e5 2.Nf3 Nc6\n"
                 "  3.Bb5 *\n"
                 "C65a4 \"Spanish: Berlin\"  1.e4 e5 2.Nf3 Nc6 3.Bb5 Nf6 *\n");
    const MakeBookRun run =
        makeBook(folder, {(folder.path() / "small.eco").string()}, {"--leaves"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The Spanish is continued by the Berlin and left out; the Sicilian, first in the
    // file, leads a tie of one game each.
    EXPECT_EQ(folder.read("openlib.dat"), ".e2e4c7c5.e2e4e7e5g1f3b8c6f1b5g8f6.");
    // The count is 1, for the Spanish alone: the entry without moves is not reported as a
    // continued line.
    EXPECT_NE(run.out.find("left out 1 line that other lines continue or repeat\n"),
              std::string::npos)
        << run.out;
}

TEST(MakeBookTest, BadMoveIsNamedWithFileAndLineAndNothingIsWritten) {
    struct Case {
        std::string_view name;
        std::string_view text;
        std::string expected;  // after the file's path
    };
    const std::vector<Case> cases = {
        {"king.txt", "e4 e5\nd4 d5 Bg5 Nf6 Bxf6 exf6 Ke3\n",
         ":2: illegal move (White's move 4): \"Ke3\"\n"},
        {"knight.txt", "d4 d5 Nf3 Nf6 Nd2\n", ":1: ambiguous move (White's move 3): \"Nd2\"\n"},
        {"word.pgn", "[Event \"x\"]\n1. e4 e5\n2. Nf3 Nc6 3. Bb5 a6 4. Ba4 hello *\n",
         ":3: not a move (Black's move 4): \"hello\"\n"},
        {"pawn.txt", "e4 d5 exd5 c6 d5\n", ":1: illegal move (White's move 3): \"d5\"\n"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so that the missing book files speak for this run alone.
        ScratchFolder folder;
        folder.write(c.name, c.text);
        const std::string input = (folder.path() / std::string(c.name)).string();
        const MakeBookRun run = makeBook(folder, {input});
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(run.err, input + c.expected + "vantrell-makebook: nothing written\n");
        // The good line before Ke3 does not save the run: without --skip-illegal one bad move
        // stops everything, before even the count of lines read is printed.
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "openindx.dat")) << c.name;
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "openlib.dat")) << c.name;
    }
}

// The five lines in turn: six half-moves, just enough; five, too short; a bad move; one, too
// short; twelve, cut to eight. The third has only three half-moves but counts as bad, not as
// short.
TEST(MakeBookTest, SkippingBadLinesAndThinningOut) {
    ScratchFolder folder;
    folder.write("mixed.txt",
                 "e4 e5 Nf3 Nc6 Bb5 a6\n"
                 "e4 e5 Nf3 Nc6 Bc4\n"
                 "d4 d5 Ke3\n"
                 "c4\n"
                 "d4 Nf6 c4 e6 Nc3 Bb4 e3 O-O Bd3 d5 Nf3 c5\n");
    const std::string input = (folder.path() / "mixed.txt").string();
    const MakeBookRun run =
        makeBook(folder, {input}, {"--skip-illegal", "--min-plies", "6", "--max-plies", "8"});
    ASSERT_EQ(run.status, 0) << run.err;
    // A skipped line is still named on the error stream, though the status is 0.
    EXPECT_EQ(run.err, input + ":3: illegal move (White's move 2): \"Ke3\"\n");
    EXPECT_EQ(run.out,
              "read 5 opening lines from 1 file\n"
              "left out 2 lines of fewer than 6 half-moves\n"
              "skipped 1 line with a bad move\n"
              "shortened 1 line (at most 8 half-moves, queen promotions only)\n"
              "wrote " +
                  folder.path().string() +
                  "/openindx.dat: 2 pairs, 32 bytes\n"
                  "wrote " +
                  folder.path().string() + "/openlib.dat: 2 games, 59 bytes\n");
    // The cut line ends with Black's castling, written as the king's move e8g8. The size is 25 +
    // 33 + 1 = 59 bytes.
    EXPECT_EQ(folder.read("openlib.dat"),
              ".e2e4e7e5g1f3b8c6f1b5a7a6.d2d4g8f6c2c4e7e6b1c3f8b4e2e3e8g8.");
}

// Two ways to end up without a game: a file whose only line is a single half-move, and a file that
// does not exist. Both give status 1.
TEST(MakeBookTest, NoUsableLineWritesNothing) {
    ScratchFolder folder;
    folder.write("short.txt", "e4\n\n# nothing else\n");
    const MakeBookRun run = makeBook(folder, {(folder.path() / "short.txt").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "vantrell-makebook: no line of two half-moves or more; nothing written\n");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "openindx.dat"));

    const MakeBookRun missing = makeBook(folder, {(folder.path() / "absent.pgn").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("absent.pgn: cannot read the file\n"), std::string::npos);
}

TEST(MakeBookTest, ArgumentsAreChecked) {
    // The message must stay empty unless the result is Error. Help needs no input file, and wins
    // even when one is given.
    struct Case {
        std::vector<std::string_view> args;
        MakeBookArgs result;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"a.pgn"}, MakeBookArgs::Run, ""},
        {{"-h"}, MakeBookArgs::Help, ""},
        {{"a.pgn", "--help"}, MakeBookArgs::Help, ""},
        {{}, MakeBookArgs::Error, "no input file"},
        {{"--frob", "a.pgn"}, MakeBookArgs::Error, "unknown option --frob"},
        {{"a.pgn", "-o"}, MakeBookArgs::Error, "-o needs a value"},
        {{"--max-plies", "1", "a.pgn"},
         MakeBookArgs::Error,
         "--max-plies wants a number from 2 to 140"},
        {{"--min-plies", "12x", "a.pgn"},
         MakeBookArgs::Error,
         "--min-plies wants a number from 2 to 140"},
        {{"--min-plies", "20", "--max-plies", "10", "a.pgn"},
         MakeBookArgs::Error,
         "--min-plies is above --max-plies"},
    };
    for (const Case& c : cases) {
        MakeBookOptions options;
        std::string message;
        EXPECT_EQ(parseMakeBookArgs(c.args, options, &message), c.result) << c.message;
        EXPECT_EQ(message, c.message);
    }
    MakeBookOptions options;
    std::string message;
    // Options and inputs are mixed on purpose: out, 10 and 30 belong to the options before them,
    // so only the two file names remain as inputs, in the order given.
    const std::vector<std::string_view> all = {
        "-o",    "out",         "--leaves", "--min-plies",    "10",
        "x.eco", "--max-plies", "30",       "--skip-illegal", "y.pgn"};
    ASSERT_EQ(parseMakeBookArgs(all, options, &message), MakeBookArgs::Run);
    EXPECT_EQ(options.outputFolder, "out");
    EXPECT_TRUE(options.leavesOnly);
    EXPECT_TRUE(options.skipIllegal);
    EXPECT_EQ(options.minPlies, 10);
    EXPECT_EQ(options.maxPlies, 30);
    EXPECT_EQ(options.inputs, (std::vector<std::string>{"x.eco", "y.pgn"}));
}

}  // namespace
}  // namespace vantrell
