// vantrell-matchscore PLAYER FILE.pgn [FILE.pgn ...]
//
// The score of one player over the games of PGN files (a match that xboard or
// another program saved): wins, losses and draws from the player's side, the
// score in percent, and the Elo difference that score stands for, with its 95%
// error margin worked out from the standard deviation of the per-game score
// (with every game won or every game lost, a bound instead).
// Games the player did not play in are passed over; unfinished ones ("*") are
// counted apart and left out of the score.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

namespace {

struct Tally {
    int wins = 0;
    int losses = 0;
    int draws = 0;
    int unfinished = 0;
    std::set<std::string> opponents;
};

// The tags of the game being read.
struct GameTags {
    std::string white;
    std::string black;
    std::string result;
    bool any = false;
};

void count(const GameTags& game, const std::string& player, Tally& tally) {
    if (!game.any) return;
    const bool white = game.white == player;
    const bool black = game.black == player;
    if (white == black) return;  // not the player's game (or against itself)
    tally.opponents.insert(white ? game.black : game.white);
    if (game.result == "1/2-1/2") {
        ++tally.draws;
    } else if (game.result == "1-0") {
        ++(white ? tally.wins : tally.losses);
    } else if (game.result == "0-1") {
        ++(black ? tally.wins : tally.losses);
    } else {
        ++tally.unfinished;
    }
}

// A tag pair line [Name "Value"]: true with its name and value.
bool readTag(std::string_view line, std::string& name, std::string& value) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return false;
    line = line.substr(1, line.size() - 2);
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) return false;
    name = std::string(line.substr(0, space));
    std::string_view rest = line.substr(space + 1);
    if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') return false;
    value.clear();
    for (std::size_t i = 1; i + 1 < rest.size(); ++i) {
        if (rest[i] == '\\' && i + 2 < rest.size()) ++i;
        value += rest[i];
    }
    return true;
}

// Reads the games of one file into the tally; false when it cannot be read.
bool readFile(const char* fileName, const std::string& player, Tally& tally) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return false;
    GameTags game;
    bool inMoves = false;  // a tag after the moves starts the next game
    std::string name;
    std::string value;
    for (std::string line; std::getline(in, line);) {
        if (readTag(line, name, value)) {
            if (inMoves) {
                count(game, player, tally);
                game = GameTags{};
                inMoves = false;
            }
            game.any = true;
            if (name == "White") game.white = value;
            if (name == "Black") game.black = value;
            if (name == "Result") game.result = value;
        } else if (game.any && line.find_first_not_of(" \r") != std::string::npos) {
            inMoves = true;
        }
    }
    count(game, player, tally);
    return true;
}

// The Elo difference a score fraction stands for.
double eloOf(double score) {
    return -400.0 * std::log10(1.0 / score - 1.0);
}

std::string signedText(double value) {
    if (value == 0.0) value = 0.0;  // no "-0.0"
    char text[32];
    std::snprintf(text, sizeof text, "%+.1f", value);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: vantrell-matchscore PLAYER FILE.pgn [FILE.pgn ...]\n");
        return 2;
    }
    const std::string player = argv[1];
    Tally tally;
    for (int i = 2; i < argc; ++i) {
        if (!readFile(argv[i], player, tally)) {
            std::fprintf(stderr, "vantrell-matchscore: cannot read %s\n", argv[i]);
            return 2;
        }
    }

    const int games = tally.wins + tally.losses + tally.draws;
    std::string against;
    for (const std::string& name : tally.opponents) against += (against.empty() ? "" : ", ") + name;
    std::printf("Games: %d (%s against %s)\n", games, player.c_str(),
                against.empty() ? "nobody" : against.c_str());
    if (tally.unfinished > 0) {
        std::printf("Unfinished: %d (not counted)\n", tally.unfinished);
    }
    if (games == 0) {
        std::fprintf(stderr, "vantrell-matchscore: no finished game of %s\n", player.c_str());
        return 1;
    }
    std::printf("Wins: %d  Losses: %d  Draws: %d\n", tally.wins, tally.losses, tally.draws);

    const double n = games;
    const double score = (tally.wins + 0.5 * tally.draws) / n;
    std::printf("Score: %.1f%%\n", 100.0 * score);

    // The spread of the per-game score (1, 1/2, 0) around its mean, and the 95%
    // interval of the mean, turned into Elo at both ends.
    const double variance =
        (tally.wins * (1.0 - score) * (1.0 - score) + tally.draws * (0.5 - score) * (0.5 - score) +
         tally.losses * score * score) /
        n;
    const double interval = 1.959964 * std::sqrt(variance / n);
    if (score <= 0.0 || score >= 1.0) {
        // No spread to measure: the rule of three bounds the chance of a point
        // (or of a lost one) at 3/n with 95% confidence.
        const double bound = std::min(3.0 / n, 0.5);
        std::printf("Elo difference: %s %s (95%%, %s)\n", score <= 0.0 ? "below" : "above",
                    signedText(eloOf(score <= 0.0 ? bound : 1.0 - bound)).c_str(),
                    score <= 0.0 ? "every game lost" : "every game won");
        return 0;
    }
    const double low = score - interval;
    const double high = score + interval;
    if (low > 0.0 && high < 1.0) {
        char margin[32];
        std::snprintf(margin, sizeof margin, "%.1f", (eloOf(high) - eloOf(low)) / 2.0);
        std::printf("Elo difference: %s +/- %s (95%%)\n", signedText(eloOf(score)).c_str(), margin);
    } else {
        // The interval reaches past a score of 0 or 1: only one end is finite.
        std::printf("Elo difference: %s (95%%: %s to %s)\n", signedText(eloOf(score)).c_str(),
                    low > 0.0 ? signedText(eloOf(low)).c_str() : "-inf",
                    high < 1.0 ? signedText(eloOf(high)).c_str() : "+inf");
    }
    return 0;
}
