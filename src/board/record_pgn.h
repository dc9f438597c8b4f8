// The game record files read back as chess games and written out as PGN.
//
// A record holds one line per full move ("12. Nf3 Nc6 {score : 0.25 pv : Be2}"),
// the computer's entries with its score and line; a game ends with White's entry
// alone on a line, or with an empty line. A file holds one game, or several (the
// problems of a test-suite run, or games that came back to the same number).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board/chess_rules.h"
#include "board/types.h"

namespace vantrell {

// One half-move as the record wrote it.
struct RecordHalfMove {
    Color color = NoColor;
    std::string notation;    // "Nf3", "o-o", "exd8=Q+"
    bool annotated = false;  // the computer's score and line follow it
    std::string score;       // "0.25", "-1.10"
    std::string line;        // the rest of the principal variation, as written
    int lineNumber = 0;      // the record line it stands on, from 1
};

// One game of a record file, its half-moves in order. A game without moves
// stands for an empty line that ended nothing (a test problem without a legal
// move, a game quit before its first move).
struct RecordGame {
    std::vector<RecordHalfMove> moves;
    int firstLine = 0;
};

struct RecordFile {
    std::vector<RecordGame> games;
    // Lines that are not record lines: "line 4: ..."; their games end there.
    std::vector<std::string> faults;
};

// Splits a record file's text (CR LF or LF lines) into its games.
RecordFile readRecordText(std::string_view text);

// The colour whose moves carry the computer's score and line; NoColor when no
// move does (or both colours' do).
Color computerColorOf(const RecordGame& game);

// A game made ready for PGN: the moves in SAN with their comments.
struct PgnMove {
    std::string san;
    std::string comment;  // without braces; empty for none
};

struct PgnGame {
    std::vector<std::pair<std::string, std::string>> tags;  // the Seven Tag Roster first
    ChessPosition start;
    std::string startComment;  // before the first move; empty for none
    std::vector<PgnMove> moves;
    std::string result = "*";
};

// Plays the record's moves from start under chess's rules and fills game's moves
// and result (mate, stalemate, a threefold repetition; otherwise "*"). The moves
// the computer played without a score (from its book) are commented "book" when
// computer names its colour. Returns std::nullopt when every move was read;
// otherwise the reason the first unreadable move was refused ("line 7: Black's
// Nxe5 is not a legal move"), the moves before it being converted.
std::optional<std::string> convertRecordGame(const RecordGame& record, const ChessPosition& start,
                                             Color computer, PgnGame& game);

// The whole game in PGN export form: the tags, an empty line, the movetext in
// lines of at most 79 characters ending with the result, an empty line.
std::string pgnText(const PgnGame& game);

}  // namespace vantrell
