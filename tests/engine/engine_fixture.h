// A GUI that the engine session talks to in memory: scripted lines, each one
// arriving either when the engine waits for it or at a moment of a virtual clock
// that moves on a little at every look, and the engine's answers noted with the
// command they answer and the moment they were written.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "board/chess_rules.h"
#include "board/random_numbers.h"
#include "engine/engine_io.h"
#include "engine/engine_session.h"

namespace vantrell::testing {

// Time that passes at every look at the clock: the engine looks at it once in
// sixteen nodes, so a virtual second is some twenty thousand nodes.
constexpr std::int64_t clockStepMicroseconds = 800;

class VirtualClock final : public MillisecondClock {
  public:
    std::int64_t milliseconds() override {
        micros_ += stepMicroseconds_;
        return micros_ / 1000;
    }
    std::int64_t peek() const { return micros_ / 1000; }
    void moveTo(std::int64_t ms) {
        if (ms * 1000 > micros_) micros_ = ms * 1000;
    }
    // A search that looks at the clock less often needs a larger step for its
    // virtual second to stay a few thousand nodes.
    void setStepMicroseconds(std::int64_t step) { stepMicroseconds_ = step; }

  private:
    std::int64_t micros_ = 0;
    std::int64_t stepMicroseconds_ = clockStepMicroseconds;
};

// One line from the GUI. Without a moment it is sent when the engine waits for
// input (a GUI that waits for the answer); with one it arrives then, thinking
// or not.
struct GuiLine {
    std::string text;
    std::optional<std::int64_t> at;
};

class ScriptedInput final : public LineInput {
  public:
    ScriptedInput(VirtualClock& clock, std::vector<GuiLine> lines)
        : clock_(clock), lines_(std::move(lines)) {}

    std::optional<std::string> readyLine() override {
        if (next_ >= lines_.size() || !lines_[next_].at) return std::nullopt;
        if (clock_.peek() < *lines_[next_].at) return std::nullopt;
        return take();
    }
    std::optional<std::string> nextLine() override {
        if (next_ >= lines_.size()) {
            if (more) {
                std::optional<std::string> line = more();
                if (line) {
                    lines_.push_back({*line, std::nullopt});
                    return take();
                }
            }
            return std::nullopt;
        }
        if (lines_[next_].at) clock_.moveTo(*lines_[next_].at);
        return take();
    }
    bool ended() const override { return next_ >= lines_.size() && !more; }

    // The number of lines handed out so far.
    std::size_t taken() const { return next_; }
    // Called for the next line once the script is used up; nothing ends the input.
    std::function<std::optional<std::string>()> more;
    // Called just before each line is handed out.
    std::function<void()> beforeEachLine;

  private:
    std::string take() {
        if (beforeEachLine) beforeEachLine();
        return lines_[next_++].text;
    }
    VirtualClock& clock_;
    std::vector<GuiLine> lines_;
    std::size_t next_ = 0;
};

// What the engine wrote: each line with the number of GUI lines read before it
// (so the command it answers is line answers - 1) and the virtual moment.
struct EngineLine {
    std::string text;
    std::size_t answers = 0;
    std::int64_t at = 0;
};

class RecordedOutput final : public LineOutput {
  public:
    RecordedOutput(const ScriptedInput& input, const VirtualClock& clock)
        : input_(input), clock_(clock) {}
    void writeLine(std::string_view line) override {
        lines.push_back({std::string(line), input_.taken(), clock_.peek()});
    }
    std::vector<EngineLine> lines;

  private:
    const ScriptedInput& input_;
    const VirtualClock& clock_;
};

// The same numbers every run.
class CountingRandom final : public RandomNumbers {
  public:
    void seedRandom() override {}
    int random(int n) override { return n <= 0 ? 0 : static_cast<int>(next_++ % n); }

  private:
    unsigned next_ = 0;
};

// The engine session with its GUI in memory. The book is off unless a test
// turns it on.
struct EngineRun {
    explicit EngineRun(std::vector<GuiLine> lines)
        : input(clock, std::move(lines)),
          output(input, clock),
          session(input, output, clock, random) {
        session.game().useBook = false;
        session.game().book().folder = VANTRELL_BINARY_DIR;
    }
    void run() { session.run(); }

    // The lines written in answer to the command at index i of the script.
    std::vector<std::string> answersTo(std::size_t i) const {
        std::vector<std::string> out;
        for (const EngineLine& line : output.lines) {
            if (line.answers == i + 1) out.push_back(line.text);
        }
        return out;
    }

    VirtualClock clock;
    ScriptedInput input;
    RecordedOutput output;
    CountingRandom random;
    EngineSession session;
};

// An exchange: a command and the lines it is answered with, each either the
// exact text, or after "re:" a pattern for the whole line, or after "re*:" a
// pattern for any number of lines (none too).
struct Exchange {
    std::string in;
    std::vector<std::string> out;
};

inline bool lineMatches(const std::string& expected, const std::string& actual) {
    if (expected.rfind("re:", 0) == 0)
        return std::regex_match(actual, std::regex(expected.substr(3)));
    if (expected.rfind("re*:", 0) == 0) {
        return std::regex_match(actual, std::regex(expected.substr(4)));
    }
    return expected == actual;
}

// Whether the lines answer as the expected entries say, from entry w and line g on.
inline bool answersMatch(const std::vector<std::string>& want, std::size_t w,
                         const std::vector<std::string>& got, std::size_t g) {
    if (w == want.size()) return g == got.size();
    if (want[w].rfind("re*:", 0) == 0) {
        if (answersMatch(want, w + 1, got, g)) return true;
        return g < got.size() && lineMatches(want[w], got[g]) && answersMatch(want, w, got, g + 1);
    }
    return g < got.size() && lineMatches(want[w], got[g]) && answersMatch(want, w + 1, got, g + 1);
}

inline std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "\n  " + line;
    return text;
}

// Plays the exchanges in order, each command sent once the engine waits for
// it, and checks every command's answer.
inline void checkExchanges(const std::vector<Exchange>& exchanges, bool book = false) {
    std::vector<GuiLine> lines;
    for (const Exchange& e : exchanges) lines.push_back({e.in, std::nullopt});
    auto run = std::make_unique<EngineRun>(lines);
    run->session.game().useBook = book;
    run->run();
    for (std::size_t i = 0; i < exchanges.size(); ++i) {
        const std::vector<std::string> got = run->answersTo(i);
        EXPECT_TRUE(answersMatch(exchanges[i].out, 0, got, 0))
            << "command: " << exchanges[i].in << "\nwanted:" << joinLines(exchanges[i].out)
            << "\nanswered:" << joinLines(got);
    }
}

// Patterns for the variable lines.
inline const std::string uciMoveRe = "[a-h][1-8][a-h][1-8][qrbn]?";
inline std::string uciInfoRe(int depth) {
    return "re:info depth " + std::to_string(depth) +
           " seldepth \\d+ time \\d+ nodes \\d+ nps \\d+ score (cp -?\\d+|mate -?\\d+) pv( " +
           uciMoveRe + ")+";
}
inline const std::string uciBestRe = "re:bestmove " + uciMoveRe + "( ponder " + uciMoveRe + ")?";
// ply score time nodes pv, the line in short algebraic.
inline std::string xboardPostRe(int depth) {
    return "re:" + std::to_string(depth) + " -?\\d+ \\d+ \\d+ \\S+( \\S+)*";
}
inline const std::string xboardMoveRe = "re:move " + uciMoveRe;

// The move of a "bestmove X ..." or "move X" line.
inline std::string movePart(const std::string& line) {
    const std::size_t space = line.find(' ');
    const std::size_t end = line.find(' ', space + 1);
    return line.substr(space + 1, end == std::string::npos ? std::string::npos : end - space - 1);
}

}  // namespace vantrell::testing
