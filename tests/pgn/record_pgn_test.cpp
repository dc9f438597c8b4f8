// Game records read back and written as PGN: where a file's games begin and
// end, the program's notation turned into SAN, the result the end shows, damaged
// records, and the PGN text itself.
#include "board/record_pgn.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace vantrell {
namespace {

ChessPosition fromFen(const std::string& fen) {
    ChessPosition pos;
    std::string why;
    EXPECT_TRUE(readFen(fen, pos, &why)) << fen << ": " << why;
    return pos;
}

// The one game of a record text, converted from start; the failure, if any, in *error.
PgnGame convertOnly(const std::string& record, const ChessPosition& start = standardStart(),
                    std::string* error = nullptr) {
    const RecordFile file = readRecordText(record);
    EXPECT_TRUE(file.faults.empty()) << file.faults.front();
    EXPECT_EQ(file.games.size(), 1u) << record;
    PgnGame game;
    if (file.games.empty()) return game;
    const auto why = convertRecordGame(file.games[0], start, computerColorOf(file.games[0]), game);
    if (error) {
        if (why) *error = *why;
    } else {
        EXPECT_FALSE(why) << *why;
    }
    return game;
}

std::vector<std::string> sans(const PgnGame& game) {
    std::vector<std::string> out;
    for (const PgnMove& move : game.moves) out.push_back(move.san);
    return out;
}

TEST(RecordPgnTest, AFileSplitsIntoItsGamesWhereverTheyEnded) {
    // A local game ending after White's move; one ending after Black's (the empty
    // line); a server game ending after Black's, with no line of its own; a game
    // begun by Black (a test problem); an empty line that ended a game without moves.
    const std::string text =
        "1. e4 e5 {score : 0.10 pv : Nf3}\r\n2. Nf3\r\n"
        "1. d4 d5\r\n2. c4 e6\r\n\r\n"
        "1. e4 {score : 0.20 pv : e5} c5\r\n"
        "1. Nf3 Nf6\r\n"
        " Qxf7 {score : 99.00 pv : }\r\n\r\n"
        "\r\n";
    const RecordFile file = readRecordText(text);
    EXPECT_TRUE(file.faults.empty());
    struct Expected {
        std::size_t moves;
        int firstLine;
        Color first;
        Color computer;
    };
    const std::vector<Expected> expected = {{3, 1, White, Black}, {4, 3, White, NoColor},
                                            {2, 6, White, White}, {2, 7, White, NoColor},
                                            {1, 8, Black, Black}, {0, 0, NoColor, NoColor}};
    ASSERT_EQ(file.games.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const RecordGame& game = file.games[i];
        ASSERT_EQ(game.moves.size(), expected[i].moves);
        if (game.moves.empty()) continue;
        EXPECT_EQ(game.firstLine, expected[i].firstLine);
        EXPECT_EQ(game.moves[0].color, expected[i].first);
        EXPECT_EQ(computerColorOf(game), expected[i].computer);
    }
    EXPECT_EQ(file.games[0].moves[1].score, "0.10");
    EXPECT_EQ(file.games[0].moves[1].line, "Nf3");
    EXPECT_EQ(file.games[4].moves[0].line, "");
}

TEST(RecordPgnTest, TheProgramsNotationBecomesSan) {
    // Castling as o-o and o-o-o, en passant, a promotion, checks the record may
    // not mark; the computer's line converted too, and kept as written from the
    // first move that cannot be read.
    const ChessPosition start = fromFen("r3k3/3p2P1/8/4P3/8/8/6P1/4K2R w Kq - 0 1");
    const PgnGame game = convertOnly(
        "1. o-o {score : 0.50 pv : d5 exd6} d5\n"
        "2. exd6 o-o-o {score : -2.00 pv : g8=Q Rxg8 d7 Kxd7}\n"
        "3. g8=Q Rxg8 {score : -9.00 pv : d7+ Zz9 Kxd7}\n"
        "4. d7 Kxd7\n",
        start);
    EXPECT_EQ(sans(game), (std::vector<std::string>{"O-O", "d5", "exd6", "O-O-O", "g8=Q", "Rxg8",
                                                    "d7+", "Kxd7"}));
    EXPECT_EQ(game.moves[0].comment, "score 0.50 pv d5 exd6");
    EXPECT_EQ(game.moves[1].comment, "");
    EXPECT_EQ(game.moves[3].comment, "score -2.00 pv g8=Q Rxg8 d7+ Kxd7");
    EXPECT_EQ(game.moves[5].comment, "score -9.00 pv d7+ Zz9 Kxd7");
    EXPECT_EQ(game.result, "*");
}

TEST(RecordPgnTest, TheResultIsWhatTheLastPositionShows) {
    struct Case {
        const char* name;
        const char* fen;
        const char* record;
        const char* result;
        const char* lastSan;
    };
    const std::vector<Case> cases = {
        {"mate", "", "1. f3 e5\n2. g4 Qh4 {score : 99.98 pv : }\n", "0-1", "Qh4#"},
        {"stalemate", "7k/5Q2/8/6K1/8/8/8/8 w - - 0 1", "1. Kg6 {score : 0.00 pv : }\n", "1/2-1/2",
         "Kg6"},
        {"third repetition", "",
         "1. Nf3 Nf6\n2. Ng1 Ng8\n3. Nf3 Nf6\n4. Ng1 Ng8 {score : 0.00 pv : }\n\n", "1/2-1/2",
         "Ng8"},
        {"second repetition only", "", "1. Nf3 Nf6\n2. Ng1 Ng8\n3. Nf3 Nf6\n\n", "*", "Nf6"},
        {"mate given by the person", "", "1. e4 f6\n2. d4 g5\n3. Qh5\n", "1-0", "Qh5#"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PgnGame game = convertOnly(c.record, *c.fen ? fromFen(c.fen) : standardStart());
        EXPECT_EQ(game.result, c.result);
        ASSERT_FALSE(game.moves.empty());
        EXPECT_EQ(game.moves.back().san, c.lastSan);
    }
}

TEST(RecordPgnTest, ADamagedRecordIsConvertedAsFarAsItCanBeRead) {
    struct Case {
        const char* name;
        const char* record;
        std::size_t movesKept;
        const char* failure;
    };
    const std::vector<Case> cases = {
        {"illegal move", "1. e4 e5\n2. Nf3 Nxe5\n3. d4 d5\n", 3,
         "line 2: Black's Nxe5 is not a legal move here"},
        {"unreadable move", "1. e4 e5\n2. Zz9 Nc6\n", 2,
         "line 2: White's Zz9 is not a legal move here"},
        {"ambiguous move", "1. e4 e5\n2. Nc3 Nc6\n3. Ne2 Nf6\n", 4,
         "line 3: White's Ne2 is not a legal move here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string failure;
        const PgnGame game = convertOnly(c.record, standardStart(), &failure);
        EXPECT_EQ(game.moves.size(), c.movesKept);
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(game.result, "*");
    }

    // Lines that are no record lines end their game and are named.
    const RecordFile file = readRecordText(
        "1. e4 e5\n2. Nf3 {score : 0.1\n3. d4 d5\nrubbish here\n"
        "4. c4 {a remark} c5\n1. d4 d5 e4 e5\n1. e4 e5\n");
    EXPECT_EQ(file.faults, (std::vector<std::string>{
                               "line 2: a comment that follows no move or is not closed",
                               "line 4: not a line of moves",
                               "line 5: a comment that is not the computer's score and line",
                               "line 6: not a line of moves"}));
    ASSERT_EQ(file.games.size(), 3u);
    EXPECT_EQ(file.games[0].moves.size(), 2u);
    EXPECT_EQ(file.games[1].moves.size(), 2u);
    EXPECT_EQ(file.games[1].firstLine, 3);
    EXPECT_EQ(file.games[2].firstLine, 7);
}

TEST(RecordPgnTest, AMoveOfTheWrongColourIsRefused) {
    // A game begun by Black's entry, on a board where White is to move.
    const RecordFile file = readRecordText(" e5\n\n");
    ASSERT_EQ(file.games.size(), 1u);
    PgnGame game;
    EXPECT_EQ(convertRecordGame(file.games[0], standardStart(), NoColor, game),
              "line 1: Black's e5 stands where White is to move");
}

TEST(RecordPgnTest, PgnTextHasTheTagsTheStartAndNumberedWrappedMoves) {
    // Black moves first; the computer plays Black, its first move from the book.
    const ChessPosition start =
        fromFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    std::string record = " e5\n";
    const char* moves[][2] = {{"Nf3", "Nc6"}, {"Bb5", "a6"}, {"Ba4", "Nf6"},  {"o-o", "Be7"},
                              {"Re1", "b5"},  {"Bb3", "d6"}, {"c3", "o-o"},   {"h3", "Nb8"},
                              {"d4", "Nbd7"}, {"c4", "c6"},  {"cxb5", "axb5"}};
    int number = 2;
    for (const auto& pair : moves) {
        record += std::to_string(number++) + ". " + pair[0] + " " + pair[1] +
                  " {score : 0.25 pv : Nc3 h6 a4 Bb7 Be3 Re8}\n";
    }
    PgnGame game = convertOnly(record, start);
    game.tags = {{"Event", "Vantrell game 7"},
                 {"Site", "The \"club\" \\ back room"},
                 {"Date", "????.??.??"},
                 {"Round", "1"},
                 {"White", "?"},
                 {"Black", "Vantrell"},
                 {"Result", ""}};
    const std::string text = pgnText(game);

    EXPECT_EQ(text.substr(0, text.find("\n\n") + 2),
              "[Event \"Vantrell game 7\"]\n[Site \"The \\\"club\\\" \\\\ back room\"]\n"
              "[Date \"????.??.??\"]\n[Round \"1\"]\n[White \"?\"]\n[Black \"Vantrell\"]\n"
              "[Result \"*\"]\n[SetUp \"1\"]\n"
              "[FEN \"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1\"]\n\n");
    EXPECT_EQ(text.find("1... e5 {book} 2. Nf3 Nc6 {score 0.25 pv"), text.find("\n\n") + 2) << text;
    // Black's move after a comment on White's carries its number.
    game.moves[1].comment = "a remark";
    EXPECT_NE(pgnText(game).find("2. Nf3 {a remark} 2... Nc6"), std::string::npos);

    std::istringstream lines(text.substr(text.find("\n\n") + 2));
    std::size_t lineCount = 0;
    for (std::string line; std::getline(lines, line); ++lineCount) {
        EXPECT_LE(line.size(), 79u) << line;
    }
    EXPECT_GT(lineCount, 5u);
    EXPECT_EQ(text.substr(text.size() - 4), " *\n\n");

    // From the standard array there is no SetUp or FEN.
    const PgnGame plain = convertOnly("1. e4 e5\n\n");
    EXPECT_EQ(pgnText(plain).find("[SetUp"), std::string::npos);
}

}  // namespace
}  // namespace vantrell
