// The style-12 board line read field by field, and the previous move it carries.
#include "server/style12.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <utility>
#include <vector>

namespace vantrell {

namespace {

constexpr std::string_view header = "<12> ";
// The field of the previous move's short notation: the last one the program needs.
constexpr std::size_t neededFields = 29;
// The text from the space after "<12>" through the space after field 29 must stay
// below this length, as the line buffer of the board reader always required.
constexpr std::size_t maxCollectedText = 255;

// Whether the character is one the reader drops wherever it stands: NUL,
// backspace and the line ends that today's servers send as LF CR.
constexpr bool dropped(char c) {
    return c == '\0' || c == '\b' || c == '\n' || c == '\r';
}

// Returns the decimal number of the text (a leading sign allowed), held within
// the range of int; 0 when the text is not a number.
int numberOf(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == text.size()) return 0;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        if (value < INT_MAX) value = value * 10 + (text[i] - '0');
    }
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(negative ? -value : value);
}

// Returns the square named by a file letter and a rank digit, or false.
bool squareOf(char fileChar, char rankChar, std::uint8_t& file, std::uint8_t& row) {
    if (fileChar < 'a' || fileChar > 'h' || rankChar < '1' || rankChar > '8') return false;
    file = static_cast<std::uint8_t>(fileChar - 'a' + 1);
    row = static_cast<std::uint8_t>('9' - rankChar);
    return true;
}

// Returns the piece kind of a promotion letter, either case; a queen for any other.
PieceKind promotionKind(char letter) {
    switch (letter) {
        case 'R':
        case 'r':
            return Rook;
        case 'B':
        case 'b':
            return Bishop;
        case 'N':
        case 'n':
            return Knight;
        default:
            return Queen;
    }
}

}  // namespace

bool parseStyle12(std::string_view line, BoardLine& out) {
    std::string text;
    text.reserve(line.size());
    for (const char c : line) {
        if (!dropped(c)) text += c;
    }
    if (!std::string_view(text).starts_with(header)) return false;

    // Fields are separated by single spaces; the text starts with the first space.
    std::vector<std::string_view> fields;
    const std::string_view rest = std::string_view(text).substr(header.size() - 1);
    std::size_t at = 1;
    std::size_t collected = rest.size();
    while (fields.size() < neededFields + 1 && at <= rest.size()) {
        const std::size_t space = rest.find(' ', at);
        const std::size_t end = space == std::string_view::npos ? rest.size() : space;
        fields.push_back(rest.substr(at, end - at));
        if (fields.size() == neededFields) collected = std::min(rest.size(), end + 1);
        if (space == std::string_view::npos) break;
        at = space + 1;
    }
    if (fields.size() < neededFields) return false;
    if (collected >= maxCollectedText) return false;
    // A closing brace belongs to the end of a game, never to a board line.
    if (rest.substr(0, collected).find('}') != std::string_view::npos) return false;

    BoardLine line12;
    for (std::size_t k = 0; k < 8; ++k) {
        if (fields[k].size() != 8) return false;
        for (std::size_t f = 0; f < 8; ++f) line12.ranks[k][f] = fields[k][f];
    }
    if (fields[8] == "W") {
        line12.sideToMove = White;
    } else if (fields[8] == "B") {
        line12.sideToMove = Black;
    } else {
        return false;
    }
    // A file number outside 0..7 names no file: no double push.
    const int doublePushFile = numberOf(fields[9]);
    line12.doublePushFile = doublePushFile >= 0 && doublePushFile <= 7 ? doublePushFile : -1;
    line12.gameNumber = numberOf(fields[15]);
    line12.whiteName.assign(fields[16]);
    line12.blackName.assign(fields[17]);
    line12.relation = numberOf(fields[18]);
    line12.initialMinutes = numberOf(fields[19]);
    line12.incrementSeconds = numberOf(fields[20]);
    line12.whiteClock = numberOf(fields[23]);
    line12.blackClock = numberOf(fields[24]);
    line12.moveNumber = numberOf(fields[25]);
    line12.previousMove.assign(fields[26]);
    out = std::move(line12);
    return true;
}

bool previousMoveOf(std::string_view field, Color sideToMove, Move& move, PieceKind& promotion) {
    // Castling is the king's move of the side that has just moved.
    const int backRow = sideToMove == White ? 1 : 8;
    if (field == "o-o" || field == "o-o-o") {
        move = makeMove(5, backRow, field == "o-o" ? 7 : 3, backRow);
        promotion = NoKind;
        return true;
    }
    // A piece letter, "/", the from-square, "-", the to-square, maybe "=" and a piece.
    const std::size_t slash = field.find('/');
    if (slash == std::string_view::npos || field.size() < slash + 6) return false;
    const std::string_view squares = field.substr(slash + 1);
    Move m;
    if (!squareOf(squares[0], squares[1], m.fromFile, m.fromRow) ||
        !squareOf(squares[3], squares[4], m.toFile, m.toRow)) {
        return false;
    }
    const std::size_t equals = squares.find('=', 5);
    const bool pawn = slash > 0 && (field[slash - 1] == 'P' || field[slash - 1] == 'p');
    if (equals != std::string_view::npos) {
        promotion = promotionKind(equals + 1 < squares.size() ? squares[equals + 1] : 'Q');
    } else if (pawn && (m.toRow == 1 || m.toRow == 8)) {
        promotion = Queen;
    } else {
        promotion = NoKind;
    }
    move = m;
    return true;
}

}  // namespace vantrell
