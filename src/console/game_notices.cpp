#include "console/game_notices.h"

#include <string>

#include "console/console.h"

namespace vantrell {
namespace {

constexpr int noticeColor = 15;  // bright white
constexpr int normalColor = 7;

// Writes text at column 44 of line, cut at column 80.
void writeNotice(Console& con, int line, const std::string& text) {
    const std::size_t room = static_cast<std::size_t>(screenColumns - noticeColumn + 1);
    con.setTextColor(noticeColor);
    con.gotoXY(noticeColumn, line);
    con.write(text.substr(0, room));
    con.setTextColor(normalColor);
}

}  // namespace

void showComputerMove(Console& con, std::string_view notation, bool fromBook) {
    writeNotice(con, computerMoveLine,
                std::string(fromBook ? "Book: " : "Computer: ") + std::string(notation));
}

void showGameEnd(Console& con, std::string_view outcome) {
    writeNotice(con, gameEndLine, std::string(outcome) + " Any key: new game, Q: quit");
}

}  // namespace vantrell
