/*
 * Recognises server notices by their fixed wording, after ruling out lines that players wrote. The
 * three notice tests first ask isPlayerText, which joins LineTracker's chat test with the
 * channel-line test here, and then match from the start of the line. No state is kept between
 * calls.
 */
#include "server/server_notices.h"

#include <cctype>

#include "server/line_tracker.h"

namespace vantrell {

namespace {

// The longest handle a chess server gives out.
constexpr std::size_t longestHandle = 20;

bool isHandle(std::string_view word) {
    if (word.empty() || word.size() > longestHandle) return false;
    for (char c : word) {
        // The cast matters because isalnum is undefined for negative values, which bytes above
        // 0x7F can give as plain char.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    }
    return true;
}

// "Alice(50): text", "Alice(TM)(49): text", "Alice(*)(1): text": a handle, any
// tags in parentheses, a channel number in parentheses, then ": ".
bool isChannelLine(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && line[i] != '(') ++i;
    if (!isHandle(line.substr(0, i))) return false;
    bool channel = false;
    while (i < line.size() && line[i] == '(') {
        const std::size_t close = line.find(')', i);
        if (close == std::string_view::npos) return false;
        const std::string_view inside = line.substr(i + 1, close - i - 1);
        // Set anew for each group, so the last one decides: in "Alice(TM)(49): hi" TM gives false,
        // then 49 gives true.
        channel = !inside.empty();
        for (char c : inside) channel = channel && std::isdigit(static_cast<unsigned char>(c));
        i = close + 1;
    }
    // i is at most line.size(), so substr cannot throw.
    return channel && line.substr(i).starts_with(": ");
}

}  // namespace

bool isPlayerText(std::string_view line) {
    return LineTracker::isChatLine(line) || isChannelLine(line);
}

bool isChallengeNotice(std::string_view line) {
    return !isPlayerText(line) && line.starts_with("You can \"accept\" or \"decline\",");
}

bool isGameAgreedNotice(std::string_view line) {
    if (isPlayerText(line)) return false;
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos || !isHandle(line.substr(0, space))) return false;
    const std::string_view rest = line.substr(space + 1);
    // The space keeps out longer words such as "acceptsall".
    return rest == "accepts" || rest.starts_with("accepts ");
}

bool isAbortRequest(std::string_view line) {
    if (isPlayerText(line)) return false;
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos || !isHandle(line.substr(0, space))) return false;
    // The view starts at the space itself, matching the literal's leading space.
    return line.substr(space).starts_with(
        " would like to abort the game; type \"abort\" to accept.");
}

}  // namespace vantrell
