// The server's text as lines: a chess server sends lines ended by LF CR (older
// ones CR LF), with a prompt "fics% " in front of the next answer. The tracker
// takes the received characters one at a time and says what the current line
// is, so that a '<', '%' or '{' inside a chat line is never taken for part of a
// board line, an echo or the end of a game.
#pragma once

#include <string>
#include <string_view>

namespace vantrell {

class LineTracker {
  public:
    // The longest line text kept; what comes after is dropped (the line still ends
    // at its line end).
    static constexpr std::size_t maxLineLength = 1024;

    // Takes one received character: a line feed or carriage return ends the line
    // (an empty line between them is nothing), anything else adds to it. A prompt
    // "fics% " at the start of a line is not part of the line's text.
    void take(char c);

    // The current line's text so far, prompts left out.
    std::string_view text() const { return text_; }
    // Nothing of the current line has arrived yet.
    bool atLineStart() const { return text_.empty(); }
    // The current line is chat: a player's words ("says:", "tells you:",
    // "whispers:", "kibitzes:", a shout) appeared in it, so nothing after them
    // means anything to the program.
    bool inChat() const { return chat_; }
    // The current line began "<12> ": a style-12 board line is arriving.
    bool inBoardLine() const { return text_.starts_with("<12> "); }
    // The last character taken made the current line a board line.
    bool boardLineJustStarted() const { return boardJustStarted_; }
    // The last character taken ended a line; lastLine() holds it.
    bool lineJustEnded() const { return lineJustEnded_; }
    std::string_view lastLine() const { return lastLine_; }

    // Forgets the line in progress (a new game starts on a fresh line).
    void reset();

    // Whether a whole line is chat.
    static bool isChatLine(std::string_view line);
    // Whether a whole line is the end of game number gameNumber (any game when it
    // is negative): "{Game <n> (" ... "}" followed by a result 1-0, 0-1, 1/2-1/2
    // or *. The "Creating" notice and other braces are not.
    static bool isGameEnd(std::string_view line, int gameNumber);

  private:
    std::string text_;
    std::string lastLine_;
    bool chat_ = false;
    bool boardJustStarted_ = false;
    bool lineJustEnded_ = false;
};

}  // namespace vantrell
