// The text written as flowing lines since the screen was last cleared (the test
// report, say), kept with its colours so that it can be printed again on the normal
// screen once the full-screen view has gone, and still be read after the program ends.
// Only the latest lines are kept: a chess server's text flows on for days.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace vantrell {

// What the terminal is sent to show the program's colours; an empty text where the
// terminal has no way to show one.
struct FlowColors {
    std::array<std::string, 16> text;       // by the program's text colour 0..15
    std::array<std::string, 8> background;  // by its background colour 0..7
    std::string plain;                      // back to the terminal's own colours
};

class FlowText {
  public:
    // At most this many lines and characters are kept (the line in progress
    // included); the oldest lines go first. A line in progress that reaches the
    // character limit is ended there.
    static constexpr std::size_t maxLines = 1000;
    static constexpr std::size_t maxCharacters = 256 * 1024;

    // Forgets every line, as clearing the screen does.
    void clear();
    // Forgets the line in progress only: text placed at a position is not flowing text.
    void dropLineInProgress();
    void add(char c, int textColor, int background);
    void endLine();

    // Every line, the one in progress last, each ended by '\n'. Light grey on black,
    // the screen's normal colours, is left in the terminal's own colours; other
    // text gets its colour through colors, a black background is left as the
    // terminal's, and the colours go back to plain before each line ends.
    std::string render(const FlowColors& colors) const;

    // What is kept now: lines (the one in progress counts when it has begun) and
    // characters.
    std::size_t keptLines() const { return lines_.size() + (inProgress_.empty() ? 0 : 1); }
    std::size_t keptCharacters() const { return characters_; }

  private:
    struct Char {
        char ch;
        unsigned char textColor;
        unsigned char background;
    };
    // Lets the oldest lines go while more than the limits are kept.
    void trim();

    std::deque<std::vector<Char>> lines_;
    std::vector<Char> inProgress_;
    std::size_t characters_ = 0;
};

}  // namespace vantrell
