#include "console/think_view.h"

#include "console/console.h"

namespace vantrell {

void ScreenThinkView::thinkStarted() {
    // Blanks rows 1 to 24 from column 44 and forgets what the area held.
    for (auto& row : rows) row.clear();
    if (console == nullptr) return;
    const std::string blank(36, ' ');
    for (int row = 1; row <= 24; ++row) {
        console->gotoXY(column, row);
        console->write(blank);
    }
}

void ScreenThinkView::writeRow(int row, const std::string& text) {
    // Puts one row of the area on the screen, cut at column 80 and padded with spaces.
    std::string& kept = rows[static_cast<std::size_t>(row)];
    kept = text.substr(0, width);
    if (console == nullptr) return;
    std::string shown = kept;
    if (shown.size() < width - 1) shown.resize(width - 1, ' ');
    console->gotoXY(column, row);
    console->write(shown);
}

void ScreenThinkView::iterationDone(const IterationReport& report) {
    // Writes the statistics, score and pv rows of the iteration in colour 3.
    if (console != nullptr) console->setTextColor(textColor);
    int row = report.thinkRow;
    if (row + 2 > lastRow) {
        for (int r = 1; r + 3 <= lastRow; ++r) rows[r] = rows[r + 3];
        for (int r = lastRow - 2; r <= lastRow; ++r) rows[r].clear();
        for (int r = 1; r <= lastRow - 3; ++r) writeRow(r, std::string(rows[r]));
        row = lastRow - 2;
    }
    writeRow(row, report.statsRow);
    writeRow(row + 1, report.scoreRow);
    writeRow(row + 2, report.pvRow);
    if (console != nullptr) console->setTextColor(7);
}

}  // namespace vantrell
