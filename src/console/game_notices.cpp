/*
 * Keeps the notice rows' text in step with the screen. setNotice stores the cut text before
 * writing it, so that redrawNotices can repeat it after a board redraw and noticesAfterThinkClear
 * can restore or drop it once a think has blanked the area. The show functions only choose a row
 * and its wording, and all share the caller's GameNotices.
 */
#include "console/game_notices.h"

#include <string>

#include "console/console.h"
#include "console/screen_layout.h"

namespace vantrell {
namespace {

// blankTo is the length of the text being replaced: "Book: e4" (8) over "Computer: Nf3" (13) gets
// five trailing spaces, and 0 adds none.
void writeRow(Console& con, int line, const std::string& text, std::size_t blankTo) {
    std::string shown = text;
    if (shown.size() < blankTo) shown.resize(blankTo, ' ');
    con.setTextColor(noticeColor);
    con.gotoXY(noticeColumn, line);
    con.write(shown);
    con.setTextColor(normalTextColor);
}

bool isNoticeLine(int line) {
    return line >= computerMoveLine && line <= screenLines;
}

void writeRankDigits(Console& con) {
    con.setTextColor(rankDigitColor);
    for (int row = 1; row <= 8; ++row) {
        con.gotoXY(rankDigitColumn, squareLetterLine(row));
        con.writeCharacter(rankDigit(row));
    }
    con.setTextColor(normalTextColor);
}

}  // namespace

void setNotice(Console& con, GameNotices& notices, int line, std::string_view text,
               bool outlastsThink) {
    // rows is indexed by screen line, so this also keeps the index within the array.
    if (!isNoticeLine(line)) return;
    std::string& row = notices.rows[static_cast<std::size_t>(line)];
    const std::size_t before = row.size();
    row = std::string(text.substr(0, static_cast<std::size_t>(noticeWidth)));
    notices.outlastsThink[static_cast<std::size_t>(line)] = outlastsThink && !row.empty();
    // Clearing a row that is already empty leaves the cursor and colour alone.
    if (row.empty() && before == 0) return;
    writeRow(con, line, row, before);
}

void forgetNotices(GameNotices& notices) {
    notices = GameNotices{};
}

void drawRankDigits(Console& con, GameNotices& notices) {
    notices.rankDigits = true;
    writeRankDigits(con);
}

void redrawNotices(Console& con, const GameNotices& notices) {
    if (notices.rankDigits) writeRankDigits(con);
    for (int line = computerMoveLine; line <= screenLines; ++line) {
        const std::string& row = notices.rows[static_cast<std::size_t>(line)];
        if (!row.empty()) writeRow(con, line, row, 0);
    }
}

void noticesAfterThinkClear(Console& con, GameNotices& notices) {
    // The think blanked rows 1 to 24; row 25 is not its own.
    for (int line = computerMoveLine; line <= thinkBlankLastRow; ++line) {
        const auto i = static_cast<std::size_t>(line);
        if (notices.rows[i].empty()) continue;
        if (notices.outlastsThink[i]) {
            writeRow(con, line, notices.rows[i], 0);
        } else {
            // The cells are already blank, so forgetting the text is enough; the next setNotice
            // then pads nothing.
            notices.rows[i].clear();
        }
    }
}

void showSide(Console& con, GameNotices& notices, Color person) {
    setNotice(con, notices, sideLine, person == Black ? "You play Black" : "You play White", true);
}

void showComputerMove(Console& con, GameNotices& notices, std::string_view notation,
                      bool fromBook) {
    setNotice(con, notices, computerMoveLine,
              std::string(fromBook ? "Book: " : "Computer: ") + std::string(notation));
}

void showGameEnd(Console& con, GameNotices& notices, std::string_view outcome) {
    // Neither row outlasts a think: the next one drops row 24, but row 25 is outside its loop and
    // stays until replaced or forgotten.
    setNotice(con, notices, gameEndLine, outcome);
    setNotice(con, notices, gameKeysLine, "Any key: new game, Q: quit");
}

}  // namespace vantrell
