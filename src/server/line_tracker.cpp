#include "server/line_tracker.h"

#include <array>
#include <cctype>

namespace vantrell {

namespace {

constexpr std::string_view prompt = "fics% ";
constexpr std::string_view boardLinePrefix = "<12> ";

// The words that start a player's own text in a line: whatever follows them is
// what somebody typed.
constexpr std::array<std::string_view, 7> chatMarkers = {
    " says: ",   " tells you: ", " whispers: ", " kibitzes: ",
    " shouts: ", " c-shouts: ",  " s-shouts: "};

bool hasChatMarker(std::string_view line) {
    for (std::string_view marker : chatMarkers) {
        if (line.find(marker) != std::string_view::npos) return true;
    }
    // A shout of the form "--> Alice text" starts the line with an arrow.
    return line.starts_with("--> ");
}

bool isDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

}  // namespace

void LineTracker::take(char c) {
    boardJustStarted_ = false;
    lineJustEnded_ = false;
    if (c == '\n' || c == '\r') {
        if (text_.empty() && !chat_) return;  // the other half of a two-byte line end
        lastLine_ = text_;
        text_.clear();
        chat_ = false;
        lineJustEnded_ = true;
        return;
    }
    if (text_.size() >= maxLineLength) return;
    text_.push_back(c);
    if (text_ == prompt) {  // a prompt in front of the next answer is not part of it
        text_.clear();
        return;
    }
    if (!chat_ && text_.back() == ' ' && hasChatMarker(text_)) chat_ = true;
    if (text_.size() == boardLinePrefix.size() && text_ == boardLinePrefix)
        boardJustStarted_ = true;
}

void LineTracker::reset() {
    text_.clear();
    chat_ = false;
    boardJustStarted_ = false;
    lineJustEnded_ = false;
}

bool LineTracker::isChatLine(std::string_view line) {
    return hasChatMarker(line);
}

bool LineTracker::isGameEnd(std::string_view line, int gameNumber) {
    constexpr std::string_view head = "{Game ";
    if (!line.starts_with(head)) return false;
    const std::size_t numberEnd = line.find(' ', head.size());
    if (numberEnd == std::string_view::npos) return false;
    const std::string_view number = line.substr(head.size(), numberEnd - head.size());
    if (!isDigits(number)) return false;
    if (gameNumber >= 0 && number != std::to_string(gameNumber)) return false;
    if (line.substr(numberEnd).substr(0, 2) != " (") return false;
    const std::size_t close = line.rfind('}');
    if (close == std::string_view::npos) return false;
    std::string_view result = line.substr(close + 1);
    while (!result.empty() && result.front() == ' ') result.remove_prefix(1);
    while (!result.empty() && (result.back() == ' ' || result.back() == '\r')) {
        result.remove_suffix(1);
    }
    return result == "1-0" || result == "0-1" || result == "1/2-1/2" || result == "*";
}

}  // namespace vantrell
