// Laying out the book files from lines of moves: grouping, the 70 largest
// openings, offsets, and thinning out continued lines.
#include "book/book_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/book_format.h"
#include "support/chess_fixture.h"

namespace vantrell {
namespace {

BookLine line(const std::vector<std::string>& moves) {
    BookLine result;
    for (const std::string& move : moves) result.push_back(coordTextFrom(move));
    return result;
}

std::vector<BookRecord> recordsOf(const std::string& index) {
    std::vector<BookRecord> records;
    for (std::size_t at = 0; at + bookRecordSize <= index.size(); at += bookRecordSize) {
        BookRecordBytes bytes{};
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<unsigned char>(index[at + i]);
        }
        records.push_back(decodeBookRecord(bytes));
    }
    return records;
}

TEST(BookBuilderTest, SeventyLargestOpeningsInOrderOfSizeThenOfAppearance) {
    // 72 openings of one game each, then two more games of opening 71 and one of 70:
    // those two lead, and the last two one-game openings fall out.
    std::vector<BookLine> lines;
    auto whiteMove = [](int i) {
        return std::string{'a', '2', static_cast<char>('a' + i % 8),
                           static_cast<char>('1' + i / 8)};
    };
    for (int i = 0; i < 72; ++i) lines.push_back(line({whiteMove(i), "e7e5", "g1f3"}));
    lines.push_back(line({whiteMove(71), "e7e5", "b1c3"}));
    lines.push_back(line({whiteMove(71), "e7e5", "d2d4"}));
    lines.push_back(line({whiteMove(70), "e7e5", "f1c4"}));
    lines.push_back(line({"e2e4"}));  // too short for any opening

    const BookImage image = buildBookImage(lines);
    EXPECT_EQ(image.pairs, 70);
    EXPECT_EQ(image.games, 73);
    EXPECT_EQ(image.totalGames, 73);
    EXPECT_EQ(image.droppedPairs, 2);
    EXPECT_EQ(image.droppedGames, 2);
    EXPECT_EQ(image.shortLines, 1);
    const std::vector<BookRecord> records = recordsOf(image.index);
    ASSERT_EQ(records.size(), 70u);
    ASSERT_EQ(image.index.size(), 70u * bookRecordSize);
    EXPECT_EQ(bookMoveText(records[0].whiteMove), whiteMove(71));
    EXPECT_EQ(records[0].gameCount, 3);
    EXPECT_EQ(bookMoveText(records[1].whiteMove), whiteMove(70));
    EXPECT_EQ(records[1].gameCount, 2);
    for (int i = 2; i < 70; ++i) {
        EXPECT_EQ(bookMoveText(records[static_cast<std::size_t>(i)].whiteMove), whiteMove(i - 2));
    }

    // Each opening's games start right after the '.' at its offset, and counting its
    // games from there ends on the next opening's offset.
    ASSERT_EQ(image.library[0], '.');
    for (std::size_t r = 0; r < records.size(); ++r) {
        std::size_t at = records[r].gamesOffset;
        ASSERT_LT(at, image.library.size());
        EXPECT_EQ(image.library[at], '.');
        EXPECT_EQ(image.library.substr(at + 1, 4), bookMoveText(records[r].whiteMove));
        for (int g = 0; g < records[r].gameCount; ++g) at = image.library.find('.', at + 1);
        const std::size_t next =
            r + 1 < records.size() ? records[r + 1].gamesOffset : image.library.size() - 1;
        EXPECT_EQ(at, next) << "record " << r;
    }
    const std::string w = whiteMove(71);
    EXPECT_EQ(image.library.substr(records[0].gamesOffset, 40),
              "." + w + "e7e5g1f3." + w + "e7e5b1c3." + w + "e7e5d2d4.");
}

TEST(BookBuilderTest, ContinuedAndRepeatedLinesAreDropped) {
    struct Case {
        std::vector<std::vector<std::string>> lines;
        std::vector<std::vector<std::string>> kept;
    };
    const std::vector<Case> cases = {
        // A prefix goes whichever side of its continuation it stands.
        {{{"e2e4", "e7e5"}, {"e2e4", "e7e5", "g1f3"}, {"e2e4"}}, {{"e2e4", "e7e5", "g1f3"}}},
        {{{"e2e4", "e7e5", "g1f3"}, {"d2d4", "d7d5"}, {"e2e4", "e7e5"}},
         {{"e2e4", "e7e5", "g1f3"}, {"d2d4", "d7d5"}}},
        // Repeats keep the first one's place; lines that only share a start stay.
        {{{"c2c4", "e7e5"}, {"e2e4", "c7c5"}, {"c2c4", "e7e5"}, {"e2e4", "e7e5"}},
         {{"c2c4", "e7e5"}, {"e2e4", "c7c5"}, {"e2e4", "e7e5"}}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<BookLine> lines;
        for (const auto& moves : c.lines) lines.push_back(line(moves));
        std::vector<BookLine> kept;
        for (const auto& moves : c.kept) kept.push_back(line(moves));
        EXPECT_EQ(dropContinuedLines(lines), static_cast<int>(c.lines.size() - c.kept.size()));
        EXPECT_EQ(lines, kept);
    }
}

}  // namespace
}  // namespace vantrell
