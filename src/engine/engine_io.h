// What the engine program talks through: the lines a chess GUI sends, the lines
// it answers with, and a clock in milliseconds. The program reads standard input
// and writes standard output; the tests script the lines and run a clock of their
// own, so that a search can be stopped in its middle without threads or sleeps.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantrell {

class LineInput {
  public:
    virtual ~LineInput() = default;
    // A whole line that has already arrived, without waiting for one; nothing when
    // none has.
    virtual std::optional<std::string> readyLine() = 0;
    // The next line, waiting for it; nothing at the end of the input.
    virtual std::optional<std::string> nextLine() = 0;
    // Whether the input has ended (no line will ever arrive again).
    virtual bool ended() const = 0;
};

class LineOutput {
  public:
    virtual ~LineOutput() = default;
    // Writes one line and sends it on at once.
    virtual void writeLine(std::string_view line) = 0;
};

class MillisecondClock {
  public:
    virtual ~MillisecondClock() = default;
    // Milliseconds since some fixed moment; never goes back.
    virtual std::int64_t milliseconds() = 0;
};

}  // namespace vantrell
