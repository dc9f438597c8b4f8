// How the think driver reports its iterations: one report per iteration, handed to
// an observer. The console's column-44 rows are one observer; a tool or a test can
// put its own in place.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vantrell {

class Console;

// One finished (or cut short) iteration as the think driver shows it.
struct IterationReport {
    int depth = 0;
    int thinkRow = 1;  // 1, 4, 7, ...: where the three rows belong on the screen
    std::int32_t seconds = 0;
    std::uint32_t nodes = 0;
    std::int64_t nodesPerSecond = 0;
    std::int32_t score = 0;
    std::string statsRow;   // D: 5  T: 1  N: 12345  nps: 12345
    std::string scoreRow;   // score: +0.25, score: Mat02, ...
    std::string pvRow;      // pv: e4 e5 Nf3
    std::string scoreText;  // the score as the whisper gives it (0.25, +1.00, Mat02)
    std::string lineText;   // the line after "pv: ", '#' mark included
};

class ThinkObserver {
  public:
    virtual ~ThinkObserver() = default;
    // A think starts: its output area is cleared.
    virtual void thinkStarted() {}
    // An iteration has ended.
    virtual void iterationDone(const IterationReport& report) = 0;
};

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
