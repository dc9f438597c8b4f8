// Splitting a protocol line into its words, and reading numbers from them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrell {

// The words of a line, separated by spaces and tabs (a carriage return too).
std::vector<std::string> splitWords(std::string_view line);

// The words from first on, joined by single spaces.
std::string joinWords(const std::vector<std::string>& words, std::size_t first,
                      std::size_t end = std::string::npos);

// A whole decimal number (a sign allowed) that fits 64 bits; nothing otherwise.
std::optional<std::int64_t> readInteger(std::string_view text);

// The text after the command word, as the line has it (spaces inside kept).
std::string restOfLine(std::string_view line);

}  // namespace vantrell
