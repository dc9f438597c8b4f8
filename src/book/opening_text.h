// Reading opening lines as text: PGN games (tags, comments, variations, move
// numbers, annotations and results skipped) or plain lines, one line of moves per
// game. Only the words are read here; whether they are moves is decided later.
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace vantrell {

// Pgn: tag pairs and movetext. Lines: one line of moves per game. Eco: the
// classification files of chess databases, each entry an ECO code, a quoted name
// and moves up to a '*', over one line or more.
enum class OpeningFormat { Pgn, Lines, Eco };

// One word of movetext and the line of the file it stands on.
struct MoveWord {
    std::string text;
    int line = 0;
};

// One game or line: its move words and where it starts.
struct OpeningText {
    std::vector<MoveWord> moves;
    int line = 0;
    bool fromStart = true;  // false when a FEN tag sets up another position
};

// Every game of the text in order. In Lines form each line of the file is one
// game. In Lines and Eco form a word that begins with '#' starts a comment to the
// end of the line; in every form a quoted text outside a tag is skipped.
std::vector<OpeningText> readOpeningText(std::istream& in, OpeningFormat format);

// PGN for a name ending in .pgn or a text with a line that opens with a tag; Eco
// for a name ending in .eco; plain lines otherwise.
OpeningFormat guessOpeningFormat(std::string_view fileName, std::string_view text);

}  // namespace vantrell
