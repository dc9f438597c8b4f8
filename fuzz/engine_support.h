// The engine session fed the input as a GUI's lines: each line arrives two
// milliseconds after the one before on a clock of its own (every look at it is
// a millisecond), and "quit" follows the last, so that every think is bounded by
// the lines still to come, whatever it was asked ("go infinite", "sd 99").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/random_numbers.h"
#include "engine/engine_io.h"
#include "engine/engine_session.h"
#include "fuzz_support.h"

namespace vantrell::fuzz {

class TickingClock final : public MillisecondClock {
  public:
    std::int64_t milliseconds() override { return ++now_; }
    std::int64_t now() const { return now_; }
    void moveTo(std::int64_t ms) {
        if (ms > now_) now_ = ms;
    }

  private:
    std::int64_t now_ = 0;
};

class TimedLines final : public LineInput {
  public:
    TimedLines(TickingClock& clock, std::vector<std::string> lines)
        : clock_(clock), lines_(std::move(lines)) {
        lines_.emplace_back("quit");
    }

    std::optional<std::string> readyLine() override {
        if (next_ >= lines_.size() || clock_.now() < arrival(next_)) return std::nullopt;
        return lines_[next_++];
    }
    std::optional<std::string> nextLine() override {
        if (next_ >= lines_.size()) return std::nullopt;
        clock_.moveTo(arrival(next_));
        return lines_[next_++];
    }
    bool ended() const override { return next_ >= lines_.size(); }

  private:
    static std::int64_t arrival(std::size_t i) { return 2 * static_cast<std::int64_t>(i); }
    TickingClock& clock_;
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
};

class LineCheck final : public LineOutput {
  public:
    void writeLine(std::string_view line) override {
        check(line.find_first_of("\r\n") == std::string_view::npos,
              "an answer that breaks its line:", line);
        ++lines;
    }
    long lines = 0;
};

class SameNumbers final : public RandomNumbers {
  public:
    void seedRandom() override {}
    int random(int n) override { return n <= 0 ? 0 : static_cast<int>(next_++ % n); }

  private:
    unsigned next_ = 0;
};

// Runs a session on the first line and the input's lines (at most 64 of them).
inline void runSession(std::string_view first, const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> lines{std::string(first)};
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start < text.size() && lines.size() < 64) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    TickingClock clock;
    TimedLines input(clock, std::move(lines));
    LineCheck output;
    SameNumbers random;
    EngineSession session(input, output, clock, random);
    session.game().useBook = false;
    session.game().book().folder = scratchFolder().string();  // no book files
    session.run();                                            // a quit in the input ends it early
}

}  // namespace vantrell::fuzz
