/*
 * Turns search scores into display text. scoreText sends magnitudes up to 10000 through pawnsText;
 * larger ones take their count from mateMoves and set the mate flag. markMate edits the move line
 * separately.
 */
#include "search/think_text.h"

#include <cstdlib>

namespace vantrell {

std::string pawnsText(std::int32_t centipawns) {
    const std::int64_t value = centipawns;
    // Widened to 64 bits so that negating the lowest score cannot overflow.
    const std::int64_t magnitude = value < 0 ? -value : value;
    std::string text = value < 0 ? "-" : "";
    text += std::to_string(magnitude / 100);
    text += '.';
    text += static_cast<char>('0' + magnitude % 100 / 10);
    text += static_cast<char>('0' + magnitude % 10);
    return text;
}

namespace {

// "Mat" + n, with a 0 before n when the mate is near (the score's own rule).
std::string mateText(bool against, bool near, std::int64_t n) {
    std::string text = against ? "-Mat" : "Mat";
    if (near) text += '0';
    return text + std::to_string(n);
}

}  // namespace

std::int64_t mateMoves(std::int32_t score) {
    const std::int64_t s = score;
    const std::int64_t magnitude = s < 0 ? -s : s;
    if (magnitude <= 10000) return 0;
    // From 9000000 up, two points make one move: 9999997 gives 1, 9999993 gives 3.
    const std::int64_t n =
        magnitude >= 9000000 ? (9999997 - magnitude) / 2 + 1 : 1000126 - magnitude;
    return s < 0 ? -n : n;
}

ScoreText scoreText(std::int32_t score) {
    ScoreText out;
    const std::int64_t s = score;
    const std::int64_t magnitude = s < 0 ? -s : s;
    if (s >= 0 && s <= 10000) {
        out.row = "+" + pawnsText(score);
        // Only zero gets differing texts: "+0.00" in the row, "0.00" in the whisper.
        out.whisper = s > 0 ? out.row : pawnsText(score);
        return out;
    }
    if (s < 0 && s >= -10000) {
        out.row = out.whisper = pawnsText(score);
        return out;
    }
    out.mate = true;
    const std::int64_t n = s < 0 ? -mateMoves(score) : mateMoves(score);
    // 9999980 is the lowest magnitude with a one-digit count: 17 / 2 + 1 = 9.
    const bool near = magnitude >= 9000000 ? magnitude >= 9999980 : n < 10;
    out.row = mateText(s < 0, near, n);
    out.whisper = out.row;
    return out;
}

std::string markMate(std::string line, std::int32_t score) {
    if (score <= -9000000) {
        if (line.size() >= 2) line.resize(line.size() - 2);
        return line + "#";
    }
    // Cuts at the last '+', dropping whatever follows; a line without one returns unmarked.
    const std::size_t plus = line.rfind('+');
    if (plus == std::string::npos) return line;
    line.resize(plus);
    return line + "#";
}

}  // namespace vantrell
