// The text written as flowing lines since the screen was last cleared (the test
// report, say), kept with its colours so that it can be printed again on the normal
// screen once the full-screen view has gone, and still be read after the program ends.
#pragma once

#include <array>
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

  private:
    struct Char {
        char ch;
        unsigned char textColor;
        unsigned char background;
    };
    std::vector<std::vector<Char>> lines_;
    std::vector<Char> inProgress_;
};

}  // namespace vantrell
