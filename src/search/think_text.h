// The texts of the think output: scores in pawns, mate counts, the marked line.
#pragma once

#include <cstdint>
#include <string>

namespace vantrell {

// A score in centipawns as pawns with two decimals: 25 -> "0.25", -150 -> "-1.50".
std::string pawnsText(std::int32_t centipawns);

struct ScoreText {
    std::string row;      // what follows "score: " on the screen
    std::string whisper;  // what follows "whisper score: "
    bool mate = false;    // a mate text is shown, so the line gets its '#' mark
};

// The moves to the mate a root score announces: n when the side to move mates in
// n, -n when it is mated in n, 0 when the score announces no mate.
std::int64_t mateMoves(std::int32_t score);

// The score row and whisper texts of a root score (+0.25, -1.50, Mat03, -Mat01).
ScoreText scoreText(std::int32_t score);

// The shown line with its mate mark: the opponent's mating check loses its '+'
// and the trailing space; the program's last check becomes '#'.
std::string markMate(std::string line, std::int32_t score);

}  // namespace vantrell
