// The think driver's iterations on the screen: three rows per iteration at column 44.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/screen_layout.h"
#include "search/think_hooks.h"

namespace vantrell {

class Console;
struct GameNotices;

// A number written in at most five characters: as it is below 1000, otherwise
// with three figures and K, M, G or T (19200 -> 19.2K, 1920039 -> 1.92M).
std::string shortNumber(std::int64_t value);

// The statistics row as it fits in width: as the think wrote it when it fits,
// otherwise with the node count and speed (and if need be the seconds) written
// short, so that no figure is cut.
std::string fittedStatsRow(const IterationReport& report, std::size_t width);

// The pv row as it fits in width: cut after its last whole move.
std::string fittedLineRow(const std::string& pvRow, std::size_t width);

// The column-44 rows: three per iteration from row 1 down; from the eighth
// iteration on, rows 1 to 21 of the area scroll up by three so the newest
// iteration stands on rows 19 to 21 and the lines below stay free.
class ScreenThinkView final : public ThinkObserver {
  public:
    static constexpr int column = thinkColumn;
    static constexpr int width = thinkWidth;  // columns 44..80
    static constexpr int lastRow = thinkLastRow;

    void attach(Console* target) { console_ = target; }
    // The notices below the think rows: those that outlast a think are written
    // again once the rows are blanked.
    void attachNotices(GameNotices* kept) { notices_ = kept; }
    void thinkStarted() override;
    void iterationDone(const IterationReport& report) override;

    // The text this view last wrote on an area row (1..21), for tests and redraws.
    const std::string& rowText(int row) const { return rows_[static_cast<std::size_t>(row)]; }

  private:
    void writeRow(int row, const std::string& text);

    Console* console_ = nullptr;
    GameNotices* notices_ = nullptr;
    std::array<std::string, lastRow + 1> rows_{};
};

}  // namespace vantrell
