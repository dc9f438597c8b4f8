/*
 * Keeps coloured text as a queue of ended lines plus one line in progress, and renders it back for
 * a terminal. add fills the line in progress and endLine moves it to the queue. characters_ counts
 * both together, so code that adds or removes text must adjust it, because trim drops old lines by
 * that count.
 */
#include "platform/terminal/flow_text.h"

#include "console/screen_layout.h"

namespace vantrell {

void FlowText::clear() {
    lines_.clear();
    inProgress_.clear();
    characters_ = 0;
}

void FlowText::dropLineInProgress() {
    characters_ -= inProgress_.size();
    inProgress_.clear();
}

void FlowText::add(char c, int textColor, int background) {
    // The masks keep both colours inside the 16 and 8 entries that render indexes; background 9 is
    // stored as 1.
    inProgress_.push_back(Char{c, static_cast<unsigned char>(textColor & 15),
                               static_cast<unsigned char>(background & 7)});
    ++characters_;
    if (inProgress_.size() >= maxCharacters) {
        endLine();
    } else if (characters_ > maxCharacters) {
        trim();
    }
}

void FlowText::endLine() {
    lines_.push_back(std::move(inProgress_));
    inProgress_ = {};
    trim();
}

void FlowText::trim() {
    // The line in progress is not dropped here; add ends it at maxCharacters, so the limits hold
    // once the queue is empty.
    while (!lines_.empty() && (keptLines() > maxLines || characters_ > maxCharacters)) {
        characters_ -= lines_.front().size();
        lines_.pop_front();
    }
}

// Sends a colour only where it changes, and plain before every line end.
std::string FlowText::render(const FlowColors& colors) const {
    std::string out;
    const auto renderLine = [&](const std::vector<Char>& line) {
        bool plain = true;
        unsigned char text = normalTextColor;
        unsigned char background = normalBackground;
        for (const Char& c : line) {
            if (c.textColor != text || c.background != background) {
                // Going through plain first removes the old background, since a normal one sends
                // no code of its own.
                if (!plain) out += colors.plain;
                text = c.textColor;
                background = c.background;
                plain = text == normalTextColor && background == normalBackground;
                if (!plain) {
                    out += colors.text[text];
                    if (background != normalBackground) out += colors.background[background];
                }
            }
            out += c.ch;
        }
        if (!plain) out += colors.plain;
        out += '\n';
    };
    for (const std::vector<Char>& line : lines_) renderLine(line);
    if (!inProgress_.empty()) renderLine(inProgress_);
    return out;
}

}  // namespace vantrell
