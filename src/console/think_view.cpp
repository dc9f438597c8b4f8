/*
 * Shows the progress of a think as three rows an iteration (statistics, score and line), with
 * numbers and moves shortened to fit. thinkStarted empties the area, then iterationDone fills it
 * through writeRow, scrolling once the rows run out. rows_ keeps a copy of what was written, from
 * which the scroll repaints; without a console only that copy is updated.
 */
#include "console/think_view.h"

#include <cstdio>

#include "console/console.h"
#include "console/game_notices.h"

namespace vantrell {

std::string shortNumber(std::int64_t value) {
    if (value < 1000) return std::to_string(value);
    static constexpr char units[] = {'K', 'M', 'G', 'T'};
    double scaled = static_cast<double>(value);
    for (const char unit : units) {
        scaled /= 1000.0;
        // 999,999 is 1.00M, not 1000K.
        if (scaled >= 999.5 && unit != 'T') continue;
        char text[32];
        // The limits sit where rounding would add a digit: 9,994 gives 9.99K, but 9,996 gives
        // 10.0K rather than 10.00K.
        const char* form = scaled < 9.995 ? "%.2f%c" : scaled < 99.95 ? "%.1f%c" : "%.0f%c";
        std::snprintf(text, sizeof text, form, scaled, unit);
        return text;
    }
    return std::to_string(value);
}

std::string fittedStatsRow(const IterationReport& report, std::size_t width) {
    if (report.statsRow.size() <= width) return report.statsRow;
    const auto row = [&](const std::string& seconds) {
        return "D: " + std::to_string(report.depth) + "  T: " + seconds +
               "  N: " + shortNumber(report.nodes) + "  nps: " + shortNumber(report.nodesPerSecond);
    };
    std::string shorter = row(std::to_string(report.seconds));
    // Seconds are shortened only if the short counts were not enough; a row still too long is cut
    // by writeRow.
    if (shorter.size() > width) shorter = row(shortNumber(report.seconds));
    return shorter;
}

std::string fittedLineRow(const std::string& pvRow, std::size_t width) {
    if (pvRow.size() <= width) return pvRow;
    if (pvRow[width] == ' ') return pvRow.substr(0, width);
    // A single move that does not fit is cut where the row ends.
    const std::size_t space = pvRow.rfind(' ', width - 1);
    // With width 11, "PV: e4 e5 Nf3" keeps "PV: e4 e5 " and drops the split move. If the only
    // space in reach is the row's first, stopping there would leave just the first word, so the
    // row is cut at the width instead.
    if (space == std::string::npos || space <= pvRow.find(' ')) return pvRow.substr(0, width);
    return pvRow.substr(0, space + 1);
}

void ScreenThinkView::thinkStarted() {
    // Blanks rows 1 to 24 from column 44 and forgets what the area held.
    for (auto& row : rows_) row.clear();
    if (console_ == nullptr) return;
    const std::string blank(noticeWidth, ' ');
    for (int row = 1; row <= thinkBlankLastRow; ++row) {
        console_->gotoXY(column, row);
        console_->write(blank);
    }
    // Must follow the blanking, which also covers notice rows 22 to 24.
    if (notices_ != nullptr) noticesAfterThinkClear(*console_, *notices_);
}

void ScreenThinkView::writeRow(int row, const std::string& text) {
    // Puts one row of the area on the screen, cut at column 80 and padded with spaces.
    std::string& kept = rows_[static_cast<std::size_t>(row)];
    kept = text.substr(0, width);
    if (console_ == nullptr) return;
    std::string shown = kept;
    if (shown.size() < width - 1) shown.resize(width - 1, ' ');
    console_->gotoXY(column, row);
    console_->write(shown);
}

void ScreenThinkView::iterationDone(const IterationReport& report) {
    // Writes the statistics, score and pv rows of the iteration in colour 3.
    if (console_ != nullptr) console_->setTextColor(thinkTextColor);
    int row = report.thinkRow;
    if (row + 2 > lastRow) {
        // Drops the oldest iteration by moving the rows up three, lowest number first so that each
        // is read before it is overwritten.
        for (int r = 1; r + 3 <= lastRow; ++r) rows_[r] = rows_[r + 3];
        for (int r = lastRow - 2; r <= lastRow; ++r) rows_[r].clear();
        for (int r = 1; r <= lastRow - 3; ++r) writeRow(r, std::string(rows_[r]));
        row = lastRow - 2;
    }
    writeRow(row, fittedStatsRow(report, width));
    writeRow(row + 1, report.scoreRow);
    writeRow(row + 2, fittedLineRow(report.pvRow, width));
    if (console_ != nullptr) console_->setTextColor(normalTextColor);
}

}  // namespace vantrell
