#include "book/opening_text.h"

#include <cctype>

#include "board/text_space.h"

namespace vantrell {
namespace {

constexpr std::string_view standardStartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w";

bool isResult(std::string_view word) {
    return word == "1-0" || word == "0-1" || word == "1/2-1/2" || word == "*";
}

// A word of annotation signs only (!, ?, !?, ?? and the like) or "e.p.", written apart
// from its move.
bool isAnnotation(std::string_view word) {
    return word.find_first_not_of("!?") == std::string_view::npos || word == "e.p.";
}

// An ECO code as the classification files write it before each line: A00 to E99,
// perhaps with a letter and a digit of finer division (B33h2).
bool isEcoCode(std::string_view word) {
    if (word.size() < 3 || word.size() > 5 || word[0] < 'A' || word[0] > 'E') return false;
    if (!std::isdigit(static_cast<unsigned char>(word[1])) ||
        !std::isdigit(static_cast<unsigned char>(word[2]))) {
        return false;
    }
    if (word.size() >= 4 && (word[3] < 'a' || word[3] > 'z')) return false;
    return word.size() < 5 || std::isdigit(static_cast<unsigned char>(word[4]));
}

// The word without a leading move number ("12." or "12..."), which may stand alone.
std::string_view withoutMoveNumber(std::string_view word) {
    std::size_t i = 0;
    while (i < word.size() && std::isdigit(static_cast<unsigned char>(word[i]))) ++i;
    if (i == 0 || i == word.size() || word[i] != '.') return word;
    while (i < word.size() && word[i] == '.') ++i;
    return word.substr(i);
}

// Reads the text character by character, keeping the line number.
class Scanner {
  public:
    explicit Scanner(std::istream& in) : in_(in) {}

    int get() {
        const int c = in_.get();
        if (c == '\n') ++line_;
        return c;
    }
    int peek() { return in_.peek(); }
    int line() const { return line_; }

    // Skips to the end of the current line (the newline is left for the caller).
    void skipLine() {
        while (peek() != std::char_traits<char>::eof() && peek() != '\n') get();
    }

  private:
    std::istream& in_;
    int line_ = 1;
};

class Reader {
  public:
    Reader(std::istream& in, OpeningFormat format) : scan_(in), format_(format) {}

    // Every game of the text, in order.
    std::vector<OpeningText> run() {
        constexpr int eof = std::char_traits<char>::eof();
        bool lineStart = true;
        for (int c = scan_.get(); c != eof; c = scan_.get()) {
            if (c == '\n') {
                if (format_ == OpeningFormat::Lines && depth_ == 0) finishGame();
                lineStart = true;
                continue;
            }
            if (isSpace(c)) continue;
            const bool firstOnLine = lineStart;
            lineStart = false;
            if (firstOnLine && c == '%') {
                scan_.skipLine();
            } else if (c == '[' && depth_ == 0) {
                readTag();
            } else if (c == '{') {
                skipComment();
            } else if (c == ';' || (c == '#' && format_ != OpeningFormat::Pgn)) {
                scan_.skipLine();
            } else if (c == '"') {
                skipQuoted();
            } else if (c == '(') {
                ++depth_;
            } else if (c == ')') {
                if (depth_ > 0) --depth_;
            } else {
                readWord(static_cast<char>(c));
            }
        }
        finishGame();
        return std::move(games_);
    }

  private:
    // Closes the game being read; keeps it when it has moves or tags.
    void finishGame() {
        if (!current_.moves.empty() || sawTags_) games_.push_back(std::move(current_));
        current_ = OpeningText{};
        sawTags_ = false;
        depth_ = 0;
    }

    // A tag pair: [Name "value"]. Tags after moves begin the next game.
    void readTag() {
        if (!current_.moves.empty()) finishGame();
        const int line = scan_.line();
        std::string name;
        std::string value;
        bool inValue = false;
        constexpr int eof = std::char_traits<char>::eof();
        for (int c = scan_.get(); c != eof; c = scan_.get()) {
            if (!inValue && c == ']') break;
            if (!inValue && c == '"') {
                inValue = true;
            } else if (inValue && c == '\\' && (scan_.peek() == '"' || scan_.peek() == '\\')) {
                value += static_cast<char>(scan_.get());
            } else if (inValue && c == '"') {
                inValue = false;
            } else if (inValue) {
                value += static_cast<char>(c);
            } else if (!isSpace(c)) {
                name += static_cast<char>(c);
            }
        }
        if (!sawTags_) current_.line = line;
        sawTags_ = true;
        if (name == "FEN" && value.compare(0, standardStartFen.size(), standardStartFen) != 0) {
            current_.fromStart = false;
        }
    }

    // A quoted text outside a tag (an opening's name in ECO files) up to its closing quote.
    void skipQuoted() {
        constexpr int eof = std::char_traits<char>::eof();
        for (int c = scan_.get(); c != eof && c != '"'; c = scan_.get()) {
            if (c == '\\') scan_.get();
        }
    }

    // Skips a brace comment up to its closing brace.
    void skipComment() {
        constexpr int eof = std::char_traits<char>::eof();
        for (int c = scan_.get(); c != eof && c != '}'; c = scan_.get()) {
        }
    }

    // Reads the rest of a word and keeps it as a move unless it is a result, a
    // move number, an annotation or part of a variation; a result ends the game.
    void readWord(char first) {
        const int line = scan_.line();
        std::string word(1, first);
        constexpr int eof = std::char_traits<char>::eof();
        for (int c = scan_.peek(); c != eof && !isSpace(c); c = scan_.peek()) {
            if (c == '{' || c == '}' || c == '(' || c == ')' || c == ';' || c == '[' || c == '"') {
                break;
            }
            word += static_cast<char>(scan_.get());
        }
        if (depth_ > 0 || word[0] == '$' || isAnnotation(word)) return;
        if (format_ == OpeningFormat::Eco && current_.moves.empty() && isEcoCode(word)) {
            current_.line = line;
            return;
        }
        if (isResult(word)) {
            finishGame();
            return;
        }
        const std::string_view move = withoutMoveNumber(word);
        if (move.empty() || move.find_first_not_of('.') == std::string_view::npos) return;
        if (current_.moves.empty() && !sawTags_) current_.line = line;
        current_.moves.push_back(MoveWord{std::string(move), line});
    }

    Scanner scan_;
    OpeningFormat format_;
    std::vector<OpeningText> games_;
    OpeningText current_;
    bool sawTags_ = false;
    int depth_ = 0;
};

}  // namespace

std::vector<OpeningText> readOpeningText(std::istream& in, OpeningFormat format) {
    return Reader(in, format).run();
}

OpeningFormat guessOpeningFormat(std::string_view fileName, std::string_view text) {
    if (fileName.size() >= 4) {
        std::string ending(fileName.substr(fileName.size() - 4));
        for (char& ch : ending)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (ending == ".pgn") return OpeningFormat::Pgn;
        if (ending == ".eco") return OpeningFormat::Eco;
    }
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::size_t first = text.find_first_not_of(" \t\r", start);
        if (first < end && text[first] == '[') return OpeningFormat::Pgn;
        start = end + 1;
    }
    return OpeningFormat::Lines;
}

}  // namespace vantrell
