#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/book.h"
#include "book_test_support.h"
#include "support/memory_console.h"

namespace vantrell {
namespace {

using testing::bookRecord;
using testing::indexBytes;

// A small book written by hand. Offsets: the library starts with a '.', each game
// ends with one, and an opening's offset is the position of the '.' before its
// first game.
//   0      '.'
//   1..24  G1 e4 e5 Nf3 Nc6 Bb5 a6           25 '.'
//   26..53 G2 e4 e5 Bc4 Nf6 d3 Bc5 c3        54 '.'
//   55..70 G3 e4 e5 f4 exf4                  71 '.'
//   72..95 G4 d4 d5 c4 e6 Nc3 Nf6            96 '.'
//   97..124  G5 e4 c5 Nf3 d6 d4 cxd4 Nxd4    125 '.'
//   126..149 G6 e4 c5 c3 Nf6 e5 Nd5          150 '.'
const std::string smallLibrary =
    ".e2e4e7e5g1f3b8c6f1b5a7a6"
    ".e2e4e7e5f1c4g8f6d2d3f8c5c2c3"
    ".e2e4e7e5f2f4e5f4"
    ".d2d4d7d5c2c4e7e6b1c3g8f6"
    ".e2e4c7c5g1f3d7d6d2d4c5d4f3d4"
    ".e2e4c7c5c2c3g8f6e4e5f6d5"
    ".";

const std::vector<BookRecord> smallIndex = {
    bookRecord(3, "e2e4", "e7e5", 0),
    bookRecord(1, "d2d4", "d7d5", 71),
    bookRecord(2, "e2e4", "c7c5", 96),
};

using BookLookupTest = testing::BookTest;

TEST_F(BookLookupTest, LibraryLayoutMatchesTheHandComputedOffsets) {
    ASSERT_EQ(smallLibrary.size(), 151u);
    EXPECT_EQ(smallLibrary[71], '.');
    EXPECT_EQ(smallLibrary[96], '.');
    EXPECT_EQ(smallLibrary.substr(72, 4), "d2d4");
}

TEST_F(BookLookupTest, FirstMoveIsWeightedByGameCounts) {
    const std::vector<BookRecord> records = {
        bookRecord(3, "e2e4", "e7e5", 0), bookRecord(0, "d2d4", "d7d5", 0),
        bookRecord(5, "c2c4", "e7e5", 0), bookRecord(2, "g1f3", "d7d5", 0)};
    writeBook(records, ".");
    struct Case {
        std::vector<int> script;
        std::string move;
        std::vector<int> asked;
    };
    // random(10) + 1 is the target; the running sums are 3, 3, 8, 10, and a record
    // short of the target asks random(100) for the early pick.
    const std::vector<Case> cases = {
        {{0}, "e2e4", {10}},
        {{2}, "e2e4", {10}},
        {{3, 0, 50}, "c2c4", {10, 100, 100}},
        {{7, 0, 0}, "c2c4", {10, 100, 100}},
        {{8, 0, 0, 0}, "g1f3", {10, 100, 100, 100}},
        {{9, 99, 2, 0}, "g1f3", {10, 100, 100, 100}},
        // The early pick: random(100) = 1 takes the record although its sum falls short.
        {{9, 1}, "e2e4", {10, 100}},
        {{9, 0, 1}, "d2d4", {10, 100, 100}},
    };
    for (const Case& c : cases) {
        position(White, 1, {});
        EXPECT_EQ(lookup(c.script), c.move) << "script starting " << c.script[0];
        EXPECT_EQ(console.asked, c.asked) << "script starting " << c.script[0];
    }
}

TEST_F(BookLookupTest, ChosenOpeningIsKeptForTheGame) {
    writeBook(smallIndex, smallLibrary);
    position(White, 1, {});
    EXPECT_EQ(lookup({4, 0, 0}), "e2e4");  // target 5: sums 3, 4 fall short, then 6
    EXPECT_EQ(console.asked, (std::vector<int>{6, 100, 100}));
    const BookRecord& kept = book.bookState[White];
    EXPECT_EQ(kept.gameCount, 2);
    EXPECT_EQ(kept.gamesOffset, 96u);
    EXPECT_EQ(kept.whiteMove, coordTextFrom("e2e4"));
    EXPECT_EQ(kept.blackMove, coordTextFrom("c7c5"));
    EXPECT_EQ(book.bookState[Black].gameCount, 0);
}

TEST_F(BookLookupTest, WeightedChoiceOverASeededSequence) {
    const std::vector<BookRecord> records = {bookRecord(1, "e2e4", "e7e5", 0),
                                             bookRecord(3, "d2d4", "d7d5", 0),
                                             bookRecord(6, "c2c4", "e7e5", 0)};
    writeBook(records, ".");
    MemoryConsole seeded;
    seeded.seed(20240611);
    int counts[3] = {0, 0, 0};
    constexpr int draws = 3000;
    for (int i = 0; i < draws; ++i) {
        position(White, 1, {});
        const std::string move = bookLookup(book, game, me, seeded);
        if (move == "e2e4") ++counts[0];
        if (move == "d2d4") ++counts[1];
        if (move == "c2c4") ++counts[2];
    }
    EXPECT_EQ(counts[0] + counts[1] + counts[2], draws);
    // Weights 1:3:6, shifted a little towards the front by the early pick.
    EXPECT_NEAR(counts[0] / double(draws), 0.109, 0.03);
    EXPECT_NEAR(counts[1] / double(draws), 0.298, 0.03);
    EXPECT_NEAR(counts[2] / double(draws), 0.593, 0.03);
}

TEST_F(BookLookupTest, AllCountsZeroLeavesOnlyTheEarlyPick) {
    const std::vector<BookRecord> records = {bookRecord(0, "e2e4", "e7e5", 0),
                                             bookRecord(0, "d2d4", "d7d5", 0)};
    writeBook(records, ".");
    position(White, 1, {});
    EXPECT_EQ(lookup({0, 0, 0}), "");
    EXPECT_EQ(console.asked, (std::vector<int>{0, 100, 100}));
    EXPECT_EQ(book.bookState[White].gameCount, 0);

    position(White, 1, {});
    EXPECT_EQ(lookup({0, 0, 1}), "d2d4");
    EXPECT_EQ(book.bookState[White].gamesOffset, 0u);
    EXPECT_EQ(book.bookState[White].gameCount, 0);

    // With a count of 0 in hand the later moves ask nothing at all.
    position(Black, 2, {"d2d4", "g8f6", "c2c4"});
    book.bookState[Black] = records[0];
    EXPECT_EQ(lookup({}), "");
    EXPECT_TRUE(console.asked.empty());
}

TEST_F(BookLookupTest, BlackAnswerWalksRoundTheIndexOneInThree) {
    const std::vector<BookRecord> records = {
        bookRecord(4, "e2e4", "e7e5", 0), bookRecord(3, "d2d4", "d7d5", 0),
        bookRecord(5, "e2e4", "c7c5", 0), bookRecord(1, "e2e4", "e7e6", 0)};
    writeBook(records, ".");
    struct Case {
        std::vector<int> script;
        std::string move;
    };
    // Only records 1, 3 and 4 hold e2e4; each asks random(3) and takes a 0.
    const std::vector<Case> cases = {
        {{0}, "e7e5"},
        {{1, 0}, "c7c5"},
        {{2, 1, 0}, "e7e6"},
        {{1, 2, 2, 0}, "e7e5"},  // wraps round to the first record
        {{1, 1, 1, 2, 2, 0}, "e7e6"},
    };
    for (const Case& c : cases) {
        position(Black, 1, {"e2e4"});
        EXPECT_EQ(lookup(c.script), c.move);
        EXPECT_EQ(console.asked, std::vector<int>(c.script.size(), 3));
        EXPECT_EQ(book.bookState[Black].blackMove, coordTextFrom(c.move));
        EXPECT_EQ(book.bookState[White].gameCount, 0);
    }

    position(Black, 1, {"g1f3"});
    EXPECT_EQ(lookup({0}), "");
    EXPECT_TRUE(console.asked.empty());
    EXPECT_EQ(book.bookState[Black].gameCount, 0);
}

TEST_F(BookLookupTest, WhiteChoosesAgainFromTheFirstTwoMovesPlayed) {
    writeBook(smallIndex, smallLibrary);
    position(White, 1, {});
    ASSERT_EQ(lookup({0}), "e2e4");
    ASSERT_EQ(book.bookState[White].blackMove, coordTextFrom("e7e5"));

    // Black answered c5: the e4 c5 opening takes over, then its games G5 and G6.
    position(White, 2, {"e2e4", "c7c5"});
    EXPECT_EQ(lookup({1}), "c2c3");
    EXPECT_EQ(console.asked, std::vector<int>{2});
    EXPECT_EQ(book.bookState[White].gamesOffset, 96u);
    EXPECT_EQ(book.bookState[White].gameCount, 2);
    position(White, 2, {"e2e4", "c7c5"});
    EXPECT_EQ(lookup({0}), "g1f3");

    // An answer the index does not hold ends the book for the game.
    position(White, 2, {"e2e4", "g7g6"});
    EXPECT_EQ(lookup({}), "");
    EXPECT_TRUE(console.asked.empty());
    EXPECT_EQ(book.bookState[White].gameCount, 0);
    position(White, 3, {"e2e4", "g7g6", "d2d4", "f8g7"});
    EXPECT_EQ(lookup({}), "");
}

TEST_F(BookLookupTest, GameChoiceNeedsAgreementAndTwiceTheMoveNumberPlusTwoMoves) {
    writeBook(smallIndex, smallLibrary);
    struct Case {
        Color me;
        int moveNumber;
        std::vector<std::string> played;
        std::vector<int> script;
        std::string move;
        std::vector<int> asked;
    };
    const std::vector<Case> cases = {
        // G1 and G2 agree and have 6 and 7 moves; G3 has 4.
        {White, 2, {"e2e4", "e7e5"}, {0}, "g1f3", {2}},
        {White, 2, {"e2e4", "e7e5"}, {1}, "f1c4", {2}},
        // As Black at move 2: G1 alone agrees with Nf3 and has exactly 6 moves.
        {Black, 2, {"e2e4", "e7e5", "g1f3"}, {0}, "b8c6", {1}},
        {Black, 2, {"e2e4", "e7e5", "f1c4"}, {0}, "g8f6", {1}},
        // Move 3 asks for 8 moves: G2 agrees with 7 only, G1 has 6.
        {Black, 3, {"e2e4", "e7e5", "f1c4", "g8f6", "d2d3"}, {}, "", {}},
        {White, 3, {"e2e4", "e7e5", "g1f3", "b8c6"}, {}, "", {}},
        // A move that no game holds.
        {Black, 2, {"e2e4", "e7e5", "b1c3"}, {}, "", {}},
    };
    for (const Case& c : cases) {
        position(c.me, c.moveNumber, c.played);
        book.bookState[c.me] = smallIndex[0];
        EXPECT_EQ(lookup(c.script), c.move) << c.played.back();
        EXPECT_EQ(console.asked, c.asked) << c.played.back();
    }
}

TEST_F(BookLookupTest, EachGameStartsRightAfterThePreviousGamesDot) {
    // The second opening's games follow straight on from the first's: were a byte
    // skipped after each '.', G5 would read "2e4c..." and never agree.
    writeBook(smallIndex, smallLibrary);
    position(Black, 2, {"e2e4", "c7c5", "c2c3"});
    book.bookState[Black] = smallIndex[2];
    EXPECT_EQ(lookup({0}), "g8f6");
    EXPECT_EQ(console.asked, std::vector<int>{1});
    position(White, 4, {"e2e4", "c7c5", "g1f3", "d7d6", "d2d4", "c5d4"});
    book.bookState[White] = smallIndex[2];
    EXPECT_EQ(lookup({}), "");  // G5 has 7 moves; move 4 needs 10
}

}  // namespace
}  // namespace vantrell
