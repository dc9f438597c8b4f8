// Reading game records back and writing them as PGN.
#include "board/record_pgn.h"

#include <cctype>
#include <map>

#include "board/printable.h"

namespace vantrell {
namespace {

// A record line taken apart: its move number, its entries and its shape.
struct RecordLine {
    int number = 0;  // 0: the line has none
    bool startsWithSpace = false;
    std::vector<RecordHalfMove> entries;
    std::string fault;  // why the line is not a record line; empty when it is one
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The computer's annotation "score : 0.25 pv : Nf3 Nc6" (the text inside the
// braces) onto the entry; false when it is not of that shape.
bool readAnnotation(std::string_view text, RecordHalfMove& entry) {
    constexpr std::string_view scoreWord = "score : ";
    constexpr std::string_view lineWord = " pv :";
    if (text.substr(0, scoreWord.size()) != scoreWord) return false;
    text.remove_prefix(scoreWord.size());
    const std::size_t pv = text.find(lineWord);
    if (pv == std::string_view::npos || pv == 0) return false;
    entry.score = std::string(text.substr(0, pv));
    std::string_view rest = text.substr(pv + lineWord.size());
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    entry.line = std::string(rest);
    entry.annotated = true;
    return true;
}

RecordLine parseLine(std::string_view text, int lineNumber) {
    RecordLine line;
    line.startsWithSpace = !text.empty() && text.front() == ' ';
    std::size_t at = 0;
    const auto skipSpaces = [&] {
        while (at < text.size() && text[at] == ' ') ++at;
    };
    skipSpaces();
    // "12. " starts a line with White's entry.
    std::size_t digits = at;
    while (digits < text.size() && isDigit(text[digits])) ++digits;
    if (!line.startsWithSpace && digits > at && digits < text.size() && text[digits] == '.') {
        line.number =
            std::stoi(std::string(text.substr(at, std::min<std::size_t>(digits - at, 6))));
        at = digits + 1;
    }
    while (true) {
        skipSpaces();
        if (at >= text.size()) break;
        if (text[at] == '{') {
            const std::size_t close = text.find('}', at);
            if (line.entries.empty() || line.entries.back().annotated ||
                close == std::string_view::npos) {
                line.fault = "a comment that follows no move or is not closed";
                return line;
            }
            if (!readAnnotation(text.substr(at + 1, close - at - 1), line.entries.back())) {
                line.fault = "a comment that is not the computer's score and line";
                return line;
            }
            at = close + 1;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != '{') ++end;
        RecordHalfMove entry;
        entry.notation = std::string(text.substr(at, end - at));
        entry.lineNumber = lineNumber;
        line.entries.push_back(std::move(entry));
        at = end;
    }
    // White's entry and Black's; White's alone; or Black's alone after a space.
    const std::size_t count = line.entries.size();
    if (line.number > 0 && (count == 1 || count == 2)) {
        line.entries[0].color = White;
        if (count == 2) line.entries[1].color = Black;
    } else if (line.number == 0 && line.startsWithSpace && count == 1) {
        line.entries[0].color = Black;
    } else {
        line.fault = "not a line of moves";
    }
    return line;
}

// The part of a FEN that tells positions apart for a repetition: board, side to
// move, castling and en passant.
std::string positionKey(const ChessPosition& pos) {
    std::string fen = fenText(pos);
    int spaces = 0;
    for (std::size_t i = 0; i < fen.size(); ++i) {
        if (fen[i] == ' ' && ++spaces == 4) return fen.substr(0, i);
    }
    return fen;
}

const char* colorName(Color color) {
    return color == White ? "White" : "Black";
}

// The computer's line in SAN, played out from the position after its move;
// what cannot be read is kept as it was written.
std::string lineInSan(ChessPosition pos, std::string_view written) {
    std::string out;
    std::size_t at = 0;
    while (at < written.size()) {
        while (at < written.size() && written[at] == ' ') ++at;
        std::size_t end = at;
        while (end < written.size() && written[end] != ' ') ++end;
        if (end == at) break;
        const std::optional<ChessMove> move = readSanMove(pos, written.substr(at, end - at));
        if (!move) {
            if (!out.empty()) out += ' ';
            out += std::string(written.substr(at));
            break;
        }
        if (!out.empty()) out += ' ';
        out += sanText(pos, *move);
        playChessMove(pos, *move);
        at = end;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string escapedTagValue(std::string_view value) {
    std::string out;
    for (const char c : value) {
        if (c == '"' || c == '\\') out += '\\';
        // A tag value is one line of printable text.
        out += (static_cast<unsigned char>(c) < ' ') ? ' ' : c;
    }
    return out;
}

// Movetext tokens laid out in lines of at most 79 characters.
class MovetextLines {
  public:
    void add(std::string_view token) {
        if (!current_.empty() && current_.size() + 1 + token.size() > 79) {
            text_ += current_ + '\n';
            current_.clear();
        }
        if (!current_.empty()) current_ += ' ';
        current_ += token;
    }
    // A comment may be broken at its spaces to keep within the width.
    void addComment(std::string_view comment) {
        std::string word = "{";
        bool first = true;
        std::size_t at = 0;
        while (at <= comment.size()) {
            std::size_t end = comment.find(' ', at);
            if (end == std::string_view::npos) end = comment.size();
            if (!first) word.clear();
            word += std::string(comment.substr(at, end - at));
            if (end == comment.size()) word += '}';
            add(word);
            first = false;
            at = end + 1;
        }
    }
    std::string finish() {
        if (!current_.empty()) text_ += current_ + '\n';
        return text_;
    }

  private:
    std::string text_;
    std::string current_;
};

}  // namespace

RecordFile readRecordText(std::string_view text) {
    RecordFile file;
    RecordGame game;
    const auto endGame = [&] {
        file.games.push_back(std::move(game));
        game = RecordGame{};
    };
    int lineNumber = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view lineText = text.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        if (!lineText.empty() && lineText.back() == '\r') lineText.remove_suffix(1);

        if (lineText.empty()) {  // the end of a game after a full move, or of one without moves
            endGame();
            continue;
        }
        RecordLine line = parseLine(lineText, lineNumber);
        if (!line.fault.empty()) {
            file.faults.push_back("line " + std::to_string(lineNumber) + ": " + line.fault);
            if (!game.moves.empty()) endGame();
            continue;
        }
        // A game that ended after Black's move without a line of its own (a server
        // game) is followed directly by the next one's first line.
        const bool startsAnother = line.number == 1 || line.entries.front().color == Black;
        if (startsAnother && !game.moves.empty()) endGame();
        if (game.moves.empty()) game.firstLine = lineNumber;
        for (RecordHalfMove& entry : line.entries) game.moves.push_back(std::move(entry));
        // White's entry alone is written only at the end of a game.
        if (line.entries.size() == 1 && line.number > 0) endGame();
    }
    if (!game.moves.empty()) endGame();
    return file;
}

Color computerColorOf(const RecordGame& game) {
    bool annotated[3] = {false, false, false};
    for (const RecordHalfMove& move : game.moves) {
        if (move.annotated) annotated[move.color] = true;
    }
    if (annotated[White] == annotated[Black]) return NoColor;
    return annotated[White] ? White : Black;
}

std::optional<std::string> convertRecordGame(const RecordGame& record, const ChessPosition& start,
                                             Color computer, PgnGame& game) {
    game.start = start;
    game.moves.clear();
    game.result = "*";
    ChessPosition pos = start;
    std::map<std::string, int> seen;
    ++seen[positionKey(pos)];
    bool repeated = false;
    for (const RecordHalfMove& entry : record.moves) {
        const std::string where = "line " + std::to_string(entry.lineNumber) + ": " +
                                  colorName(entry.color) + "'s " + printableText(entry.notation);
        if (entry.color != pos.sideToMove) {
            return where + " stands where " + colorName(pos.sideToMove) + " is to move";
        }
        const std::optional<ChessMove> move = readSanMove(pos, entry.notation);
        if (!move) return where + " is not a legal move here";
        PgnMove out;
        out.san = sanText(pos, *move);
        ChessPosition after = pos;
        playChessMove(after, *move);
        if (entry.annotated) {
            out.comment = "score " + entry.score;
            const std::string line = lineInSan(after, entry.line);
            if (!line.empty()) out.comment += " pv " + line;
        } else if (entry.color == computer) {
            out.comment = "book";
        }
        game.moves.push_back(std::move(out));
        pos = after;
        repeated = ++seen[positionKey(pos)] >= 3;
    }
    switch (chessGameEnd(pos)) {
        case ChessEnd::Checkmate:
            game.result = pos.sideToMove == White ? "0-1" : "1-0";
            break;
        case ChessEnd::Stalemate:
            game.result = "1/2-1/2";
            break;
        case ChessEnd::None:
            // The computer claims the draw on the third time a position stands.
            if (repeated) game.result = "1/2-1/2";
            break;
    }
    return std::nullopt;
}

std::string pgnText(const PgnGame& game) {
    std::string out;
    const auto tag = [&](std::string_view name, std::string_view value) {
        out += '[';
        out += name;
        out += " \"";
        out += escapedTagValue(value);
        out += "\"]\n";
    };
    for (const auto& [name, value] : game.tags) {
        tag(name, name == "Result" ? std::string_view(game.result) : std::string_view(value));
    }
    const std::string fen = fenText(game.start);
    if (fen != fenText(standardStart())) {
        tag("SetUp", "1");
        tag("FEN", fen);
    }
    out += '\n';

    MovetextLines text;
    if (!game.startComment.empty()) text.addComment(game.startComment);
    Color side = game.start.sideToMove;
    int number = game.start.fullmoveNumber;
    bool numberDue = true;  // Black's move is numbered first, and after a comment
    for (const PgnMove& move : game.moves) {
        if (side == White) {
            text.add(std::to_string(number) + ".");
        } else if (numberDue) {
            text.add(std::to_string(number) + "...");
        }
        text.add(move.san);
        numberDue = false;
        if (!move.comment.empty()) {
            text.addComment(move.comment);
            numberDue = true;
        }
        if (side == Black) ++number;
        side = side == White ? Black : White;
    }
    text.add(game.result);
    out += text.finish();
    out += '\n';
    return out;
}

}  // namespace vantrell
