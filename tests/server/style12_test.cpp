/*
 * Checks how parseStyle12 turns the text of a "<12>" line into a BoardLine and how previousMoveOf
 * turns the previous-move field of that line into coordinates. The input comes from line12, which
 * takes the sample fields of todaysFields, swaps some by number and cuts off the tail, so a case
 * shows just what differs from a good line. Tables pin which shapes are read or refused; another
 * test cuts the good line at each length and then sends randomly damaged copies through both
 * functions. The tests share no state, so their order does not matter.
 */
#include "server/style12.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace vantrell {
namespace {

// The fields of a board line after 1.e4 as a server sends it today (33 fields:
// the orientation, whether the clock runs and the lag follow the notation).
std::vector<std::string> todaysFields() {
    // Order matters here, since the tests address fields by position: counted from 1, the side to
    // move is field 9, the names are 17 and 18, the clocks 24 and 25, the previous move 27 and the
    // notation 29.
    return {"rnbqkbnr", "pppppppp", "--------", "--------", "----P---", "--------", "PPPP-PPP",
            "RNBQKBNR", "B",        "4",        "1",        "1",        "1",        "1",
            "0",        "71",       "Newton",   "Einstein", "1",        "2",        "12",
            "39",       "39",       "119",      "122",      "1",        "P/e2-e4",  "(0:06)",
            "e4",       "0",        "1",        "0",        "33"};
}

// "<12> " and the fields, with some of them replaced (by their number, from 1)
// and the line cut to the first `count` fields.
std::string line12(const std::map<int, std::string>& changed = {}, std::size_t count = 33) {
    std::vector<std::string> fields = todaysFields();
    // Keys must lie in 1..33, as nothing checks the index. Replacement comes before the cut, so a
    // change to a field beyond count simply disappears.
    for (const auto& [number, text] : changed) fields[static_cast<std::size_t>(number - 1)] = text;
    fields.resize(count);
    std::string text = "<12>";
    for (const std::string& f : fields) text += " " + f;
    return text;
}

std::string ranksText(const BoardLine& b) {
    std::string text;
    // The explicit length copies exactly eight squares, so a rank needs no terminating NUL.
    for (const auto& rank : b.ranks) text += std::string(rank.data(), 8) + "/";
    return text;
}

TEST(Style12Test, LinesOfEveryShapeAreReadOrRefused) {
    // The defaults let a refused case stop after its first three values; the loop does not look at
    // the others when read is false.
    struct Case {
        const char* what;
        std::string line;
        bool read;
        Color side = White;
        int relation = 0;
        int whiteClock = 0;
        int blackClock = 0;
        const char* previous = "";
    };
    // 1 + the fields of a 29-field line + their spaces, without the names.
    const std::size_t baseLength = line12({{17, ""}, {18, ""}}, 29).size() - 4 + 1;
    const std::string name(100, 'n');
    // With the sample fields baseLength is 133, so this is 255 - 133 - 100 = 22. A second name of
    // 21 letters then gives 254 characters, which is still read, and one of 22 gives 255, which is
    // refused.
    const std::size_t longName = 255 - baseLength - name.size();  // 255 in all
    // Some rows pin less obvious rules: a carriage return inside a number is dropped ("1\r19"
    // reads as 119), a number with other characters in it counts as 0 and not as its leading
    // digits ("1:59" is not 1), and a doubled space makes an empty field, so the second rank has
    // no squares.
    const Case cases[] = {
        {"today's 33 fields", line12(), true, Black, 1, 119, 122, "P/e2-e4"},
        {"older 30 fields", line12({}, 30), true, Black, 1, 119, 122, "P/e2-e4"},
        {"29 fields, no orientation", line12({}, 29), true, Black, 1, 119, 122, "P/e2-e4"},
        {"cut before the notation", line12({}, 28), false},
        {"cut in the board", line12({}, 5), false},
        {"header alone", "<12> ", false},
        {"empty", "", false},
        {"LF CR of today's servers around it", "\r" + line12() + "\n", true, Black, 1, 119, 122,
         "P/e2-e4"},
        {"CR LF of older servers", line12({}, 30) + "\r\n", true, Black, 1, 119, 122, "P/e2-e4"},
        {"a CR left inside a field", line12({{24, "1\r19"}}), true, Black, 1, 119, 122, "P/e2-e4"},
        {"relation -1, White to move", line12({{9, "W"}, {19, "-1"}}), true, White, -1, 119, 122,
         "P/e2-e4"},
        {"clocks that are no numbers give 0, negative ones stay",
         line12({{24, "1:59"}, {25, "-7"}}), true, Black, 1, 0, -7, "P/e2-e4"},
        {"an enormous clock is held at the largest number", line12({{24, "99999999999999999999"}}),
         true, Black, 1, 2147483647, 122, "P/e2-e4"},
        {"the first board line", line12({{27, "none"}, {29, "none"}}), true, Black, 1, 119, 122,
         "none"},
        {"a promotion without its piece", line12({{27, "P/b7-a8"}}), true, Black, 1, 119, 122,
         "P/b7-a8"},
        {"a rank of seven squares", line12({{3, "-------"}}), false},
        {"a rank of nine squares", line12({{3, "---------"}}), false},
        {"a side that is neither W nor B", line12({{9, "X"}}), false},
        {"two spaces shift the fields", line12({{1, "rnbqkbnr "}}), false},
        {"not a board line", "<b1> game 71 white [] black []", false},
        {"the end of a game", "{Game 71 (Newton vs. Einstein) Einstein resigns} 1-0", false},
        {"a closing brace inside the line", line12({{17, "New}ton"}}), false},
        {"collected text of 254 characters",
         line12({{17, name}, {18, std::string(longName - 1, 'e')}}), true, Black, 1, 119, 122,
         "P/e2-e4"},
        {"collected text of 255 characters", line12({{17, name}, {18, std::string(longName, 'e')}}),
         false},
        {"a long tail after the notation does not count", line12({{30, std::string(2000, '0')}}),
         true, Black, 1, 119, 122, "P/e2-e4"},
        {"bytes of another character set", line12({{17, "\xC3\xA9l\xE8ve\xFF"}}), true, Black, 1,
         119, 122, "P/e2-e4"},
    };
    for (const Case& c : cases) {
        BoardLine b;
        // A marker that no case supplies: if it is still there after a refusal, the parser did not
        // write the previous move before giving up.
        b.previousMove = "unchanged";
        EXPECT_EQ(parseStyle12(c.line, b), c.read) << c.what;
        if (!c.read) {
            EXPECT_EQ(b.previousMove, "unchanged") << c.what;
            continue;
        }
        EXPECT_EQ(b.sideToMove, c.side) << c.what;
        EXPECT_EQ(b.relation, c.relation) << c.what;
        EXPECT_EQ(b.whiteClock, c.whiteClock) << c.what;
        EXPECT_EQ(b.blackClock, c.blackClock) << c.what;
        EXPECT_EQ(b.previousMove, c.previous) << c.what;
    }

    // The other fields of today's line.
    BoardLine b;
    // A fatal check, because the fields below mean nothing if the line was not read.
    ASSERT_TRUE(parseStyle12(line12(), b));
    EXPECT_EQ(ranksText(b),
              "rnbqkbnr/pppppppp/--------/--------/----P---/--------/PPPP-PPP/RNBQKBNR/");
    // Files count from 0 for a, so the e-pawn's double step gives 4.
    EXPECT_EQ(b.doublePushFile, 4);
    EXPECT_EQ(b.gameNumber, 71);
    EXPECT_EQ(b.whiteName, "Newton");
    EXPECT_EQ(b.blackName, "Einstein");
    EXPECT_EQ(b.initialMinutes, 2);
    EXPECT_EQ(b.incrementSeconds, 12);
    EXPECT_EQ(b.moveNumber, 1);

    // A double-push file outside 0..7 (garbled, or another server's idea) is none.
    for (const char* file : {"-2", "8", "99999999999"}) {
        BoardLine garbled;
        ASSERT_TRUE(parseStyle12(line12({{10, file}}), garbled)) << file;
        EXPECT_EQ(garbled.doublePushFile, -1) << file;
    }
}

TEST(Style12Test, CutAndGarbledLinesNeverReadOutsideTheirText) {
    // Every cut of today's line: refused until the notation field has begun.
    const std::string whole = line12();
    // The space after field 28 is enough to begin the notation, even with no character of it
    // present. The first 28 fields take 147 characters, so a cut at 147 is refused and one at 148
    // is read.
    const std::size_t notationStart = line12({}, 28).size() + 1;
    // The bound is inclusive so that the uncut line is tried too; n = 0 tries the empty text.
    for (std::size_t n = 0; n <= whole.size(); ++n) {
        BoardLine b;
        EXPECT_EQ(parseStyle12(whole.substr(0, n), b), n >= notationStart) << n;
    }
    // Random damage to a good line: no crash, and what is read keeps to its shape.
    std::mt19937 random(12);
    for (int round = 0; round < 2000; ++round) {
        std::string line = whole;
        const int hits = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < hits; ++i) {
            // Any byte value may be written, NUL and those above 127 included. Two hits may land
            // on one place, so a round can change fewer bytes than hits.
            line[random() % line.size()] = static_cast<char>(random() % 256);
        }
        // One round in three also loses its end. The new length is between 0 and one less than the
        // old, and the line is never empty before this, so the remainder is always defined.
        if (round % 3 == 0) line.resize(random() % line.size());
        BoardLine b;
        if (parseStyle12(line, b)) {
            EXPECT_TRUE(b.sideToMove == White || b.sideToMove == Black) << line;
        }
        Move m;
        PieceKind promotion = NoKind;
        // Called even when the parse was refused, so a move must stay on the board whatever the
        // field holds.
        if (previousMoveOf(b.previousMove, b.sideToMove, m, promotion)) {
            EXPECT_TRUE(onBoard(m.fromFile, m.fromRow) && onBoard(m.toFile, m.toRow)) << line;
        }
    }
}

TEST(Style12Test, PreviousMoveAsCoordinates) {
    struct Case {
        const char* field;
        // The side to move after the move, so the mover is the other one: "o-o" with White to move
        // is Black's castling, e8g8.
        Color sideToMove;
        const char* coords;  // "" when refused
        PieceKind promotion;
    };
    // A pawn reaching the last row without a named piece becomes a queen, while a rook going a7-a8
    // promotes to nothing. The promotion letter may be lower case, but castling with capital O is
    // refused.
    const Case cases[] = {
        {"none", White, "", NoKind},         {"o-o", White, "e8g8", NoKind},
        {"o-o", Black, "e1g1", NoKind},      {"o-o-o", White, "e8c8", NoKind},
        {"o-o-o", Black, "e1c1", NoKind},    {"P/e2-e4", Black, "e2e4", NoKind},
        {"N/g8-f6", White, "g8f6", NoKind},  {"R/a7-a8", Black, "a7a8", NoKind},
        {"P/e7-e8=Q", Black, "e7e8", Queen}, {"P/b7-a8=N", Black, "b7a8", Knight},
        {"P/g2-h1=R", White, "g2h1", Rook},  {"P/c2-c1=b", White, "c2c1", Bishop},
        {"P/b7-a8", Black, "b7a8", Queen},   {"P/d2-d1", White, "d2d1", Queen},
        {"P/e7-e8=", Black, "e7e8", Queen},  {"P/e2-e", Black, "", NoKind},
        {"P/i2-e4", Black, "", NoKind},      {"P/e9-e4", Black, "", NoKind},
        {"e2e4", Black, "", NoKind},         {"", Black, "", NoKind},
        {"O-O", White, "", NoKind},
    };
    for (const Case& c : cases) {
        Move m;
        // No case expects King, so a promotion that previousMoveOf left unset on a successful read
        // would show up as a mismatch, also where NoKind is due.
        PieceKind promotion = King;
        const bool read = previousMoveOf(c.field, c.sideToMove, m, promotion);
        EXPECT_EQ(read, c.coords[0] != '\0') << c.field;
        // After a refusal neither the move nor the promotion is checked, so callers get no promise
        // here about their contents.
        if (!read) continue;
        EXPECT_EQ(coordText(m).str(), c.coords) << c.field;
        EXPECT_EQ(promotion, c.promotion) << c.field;
    }
}

}  // namespace
}  // namespace vantrell
