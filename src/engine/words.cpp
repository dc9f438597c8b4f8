/*
 * Cuts a command line into words, an argument tail or a number by plain index scans; the strings
 * returned are copies, so they outlive the line passed in.
 */
#include "engine/words.h"

#include <charconv>

#include "board/text_space.h"

namespace vantrell {

std::vector<std::string> splitWords(std::string_view line) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && isSpace(line[at])) ++at;
        const std::size_t start = at;
        while (at < line.size() && !isSpace(line[at])) ++at;
        // Trailing blanks leave an empty run at the end of the line, which must not become a word.
        if (at > start) words.emplace_back(line.substr(start, at - start));
    }
    return words;
}

std::string joinWords(const std::vector<std::string>& words, std::size_t first, std::size_t end) {
    std::string text;
    // The default end, npos, is cut off by the size test; a first past the last word gives an
    // empty string.
    for (std::size_t i = first; i < words.size() && i < end; ++i) {
        if (!text.empty()) text += ' ';
        text += words[i];
    }
    return text;
}

std::optional<std::int64_t> readInteger(std::string_view text) {
    // from_chars accepts a minus sign but no plus.
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Stopping early is a failure too: "12x" parses 12 but leaves end at the x.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string restOfLine(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size() && isSpace(line[at])) ++at;
    while (at < line.size() && !isSpace(line[at])) ++at;
    while (at < line.size() && isSpace(line[at])) ++at;
    std::size_t end = line.size();
    while (end > at && isSpace(line[end - 1])) --end;
    return std::string(line.substr(at, end - at));
}

}  // namespace vantrell
