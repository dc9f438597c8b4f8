// The think driver's iterations on the screen: three rows per iteration at column 44.
#pragma once

#include <array>
#include <string>

#include "search/think_hooks.h"

namespace vantrell {

class Console;

// The column-44 rows: three per iteration from row 1 down; from the eighth
// iteration on, rows 1 to 21 of the area scroll up by three so the newest
// iteration stands on rows 19 to 21 and the lines below stay free.
class ScreenThinkView final : public ThinkObserver {
  public:
    static constexpr int column = 44;
    static constexpr int width = 37;  // columns 44..80
    static constexpr int lastRow = 21;
    static constexpr int textColor = 3;

    void attach(Console* target) { console = target; }
    void thinkStarted() override;
    void iterationDone(const IterationReport& report) override;

    // The text this view last wrote on an area row (1..21), for tests and redraws.
    const std::string& rowText(int row) const { return rows[static_cast<std::size_t>(row)]; }

  private:
    void writeRow(int row, const std::string& text);

    Console* console = nullptr;
    std::array<std::string, lastRow + 1> rows{};
};

}  // namespace vantrell
