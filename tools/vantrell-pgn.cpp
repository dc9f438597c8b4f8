// vantrell-pgn [options] game.7 [game.8 ...]
//
// Writes the games of record files as PGN on standard output: the Seven Tag
// Roster, the moves in SAN with the computer's score and line as comments, and
// the result when the game's end shows one (mate, stalemate, a repetition).
// A record that cannot be read to its end is converted as far as it goes; the
// move that could not be read is named on stderr and the exit code is 1. A game
// from another array is not written from the standard one: without --fen, a
// record with a start file beside it (game.7.fen, which the program saves for
// such a game) and a game whose first move cannot be played from the standard
// array are refused, stderr naming --fen, with exit code 2.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "board/chess_rules.h"
#include "board/epd.h"
#include "board/error_text.h"
#include "board/input_file.h"
#include "board/printable.h"
#include "board/record_pgn.h"

namespace {

using namespace vantrell;

constexpr const char* usageText =
    "usage: vantrell-pgn [options] game.N [game.N ...]\n"
    "Writes the games of Vantrell's record files as PGN on standard output.\n"
    "\n"
    "  --white NAME, --black NAME  the players (default: Vantrell for the side whose\n"
    "                              moves carry the computer's score, ? for the other)\n"
    "  --site TEXT                 the Site tag (default ?)\n"
    "  --date YYYY.MM.DD           the Date tag (default ????.??.?? when unknown)\n"
    "  --fen FEN                   the games started from this position (a wild array;\n"
    "                              the program saves it beside the record, game.N.fen)\n"
    "  --suite FILE.epd            the record is of a run of this test suite: one game\n"
    "                              per problem, from the problem's position\n"
    "  --problem N                 with --suite: the run was of problem N alone\n";

struct Options {
    std::string white;
    std::string black;
    std::string site = "?";
    std::string date = "????.??.??";
    std::string fen;
    std::string suite;
    int problem = 0;  // 0: the whole suite
    std::vector<std::string> files;
};

int usageError(const std::string& message) {
    std::fprintf(stderr, "vantrell-pgn: %s\n%s", message.c_str(), usageText);
    return 2;
}

// The number a record file's name ends with ("game.7" -> "7"), or the name.
std::string gameNumberOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot + 1 == name.size()) return name;
    for (std::size_t i = dot + 1; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return name;
    }
    return name.substr(dot + 1);
}

// A record or a suite larger than this is none of ours.
constexpr std::size_t maxInputBytes = 64u << 20;

// Reads a record or suite file whole: a regular file only, opened without
// blocking, up to maxInputBytes; false with the one-line reason otherwise.
bool readWholeFile(const std::string& name, std::string& text, std::string* error) {
    switch (readInputFile(name, maxInputBytes, text, error)) {
        case InputFileResult::Missing:
            setError(error, "no such file");
            return false;
        case InputFileResult::Refused:
            return false;
        case InputFileResult::Read:
            break;
    }
    return true;
}

// A test problem: where its game starts and what the comment before it says.
struct SuiteProblem {
    int number = 0;
    ChessPosition start;
    std::string why;  // why the position cannot be written; empty when it can
    std::string comment;
};

// The first four fields of a suite line: the position.
std::string positionFields(const std::string& line) {
    std::istringstream words(line);
    std::string fields;
    std::string word;
    for (int i = 0; i < 4 && words >> word; ++i) fields += (i > 0 ? " " : "") + word;
    return fields;
}

// The problems of the run the record holds, read as the program reads them.
bool readSuite(const Options& options, std::vector<SuiteProblem>& problems) {
    std::vector<std::string> lines;
    {
        std::string text;
        std::string reason;
        if (!readWholeFile(options.suite, text, &reason)) {
            std::fprintf(stderr, "vantrell-pgn: cannot read the suite %s: %s\n",
                         printableText(options.suite).c_str(), reason.c_str());
            return false;
        }
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    EpdState state;
    EpdProblem problem;
    const bool single = options.problem > 0;
    for (int k = single ? options.problem : 1;; ++k) {
        if (!readSuiteProblem(state, options.suite, single ? k : 0, single, problem)) {
            if (problems.empty()) {
                for (const std::string& notice : state.notices) {
                    std::fprintf(stderr, "vantrell-pgn: %s\n", notice.c_str());
                }
                return false;
            }
            break;
        }
        SuiteProblem p;
        p.number = k;
        const int index = problem.lineNumber - 1;
        const std::string line =
            index >= 0 && index < static_cast<int>(lines.size()) ? lines[index] : std::string();
        if (!readFen(positionFields(line), p.start, &p.why)) p.start = standardStart();
        const std::size_t slash = options.suite.find_last_of('/');
        p.comment = options.suite.substr(slash == std::string::npos ? 0 : slash + 1) + " problem " +
                    std::to_string(k);
        if (!problem.id.empty()) p.comment += ", id " + problem.id;
        std::string best;
        for (int b = 1; b <= maxBestMoves && !problem.bestMoves[b].empty(); ++b) {
            best += " " + problem.bestMoves[b];
        }
        p.comment +=
            ", best move" + std::string(best.find(' ', 1) != std::string::npos ? "s" : "") + best;
        problems.push_back(std::move(p));
        if (single || !state.epdFile) break;
    }
    return true;
}

}  // namespace

// Whether the program saved a game's start position beside the record (its
// name and ".fen"); only asked, never opened, so a pipe there cannot hold us up.
bool startFileBeside(const std::string& recordName) {
    std::error_code error;
    return std::filesystem::exists(recordName + ".fen", error);
}

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (arg == "-h" || arg == "--help") {
            std::fputs(usageText, stdout);
            return 0;
        }
        bool ok = true;
        if (arg == "--white") {
            ok = value(options.white);
        } else if (arg == "--black") {
            ok = value(options.black);
        } else if (arg == "--site") {
            ok = value(options.site);
        } else if (arg == "--date") {
            ok = value(options.date);
        } else if (arg == "--fen") {
            ok = value(options.fen);
        } else if (arg == "--suite") {
            ok = value(options.suite);
        } else if (arg == "--problem") {
            std::string number;
            ok = value(number);
            char* end = nullptr;
            const long n = ok ? std::strtol(number.c_str(), &end, 10) : 0;
            if (!ok || number.empty() || *end != '\0' || n < 1 || n > 1000000) {
                return usageError("--problem takes a problem number from 1");
            }
            options.problem = static_cast<int>(n);
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usageError("unknown option " + std::string(arg));
        } else {
            options.files.emplace_back(arg);
        }
        if (!ok) return usageError(std::string(arg) + " needs a value");
    }
    if (options.files.empty()) return usageError("no record file named");
    if (!options.fen.empty() && !options.suite.empty()) {
        return usageError("--fen and --suite cannot be used together");
    }
    if (options.problem > 0 && options.suite.empty()) {
        return usageError("--problem needs --suite");
    }

    ChessPosition start = standardStart();
    if (!options.fen.empty()) {
        std::string why;
        if (!readFen(options.fen, start, &why)) return usageError("--fen: " + why);
    }
    std::vector<SuiteProblem> problems;
    if (!options.suite.empty() && !readSuite(options, problems)) return 2;

    int exitCode = 0;
    for (const std::string& fileName : options.files) {
        std::string text;
        std::string reason;
        if (!readWholeFile(fileName, text, &reason)) {
            std::fprintf(stderr, "vantrell-pgn: cannot read %s: %s\n",
                         printableText(fileName).c_str(), reason.c_str());
            exitCode = 2;
            continue;
        }
        // The program saves the first position of a game from another array beside
        // its record: such a record is converted only from the start it is given.
        if (options.fen.empty() && options.suite.empty() && startFileBeside(fileName)) {
            std::fprintf(stderr,
                         "vantrell-pgn: %s: its game began from the position saved in %s.fen; "
                         "give it with --fen \"$(cat %s.fen)\"\n",
                         printableText(fileName).c_str(), printableText(fileName).c_str(),
                         printableText(fileName).c_str());
            exitCode = 2;
            continue;
        }
        const RecordFile record = readRecordText(text);
        for (const std::string& fault : record.faults) {
            std::fprintf(stderr, "vantrell-pgn: %s: %s\n", fileName.c_str(), fault.c_str());
            if (exitCode == 0) exitCode = 1;
        }
        if (!problems.empty() && record.games.size() > problems.size()) {
            std::fprintf(stderr,
                         "vantrell-pgn: %s: holds %zu games, but the run had %zu problems; "
                         "the games after them are left out\n",
                         fileName.c_str(), record.games.size(), problems.size());
            if (exitCode == 0) exitCode = 1;
        }

        int round = 0;
        for (std::size_t g = 0; g < record.games.size(); ++g) {
            const RecordGame& game = record.games[g];
            const SuiteProblem* problem = nullptr;
            if (!problems.empty()) {
                if (g >= problems.size()) break;
                problem = &problems[g];
                if (!problem->why.empty()) {
                    std::fprintf(stderr, "vantrell-pgn: %s: problem %d: %s\n", fileName.c_str(),
                                 problem->number, problem->why.c_str());
                    if (exitCode == 0) exitCode = 1;
                    continue;
                }
            } else if (game.moves.empty()) {
                continue;  // a game quit before its first move
            }
            ++round;

            const Color computer = computerColorOf(game);
            PgnGame pgn;
            const std::string white = !options.white.empty() ? options.white
                                      : computer == White    ? "Vantrell"
                                                             : "?";
            const std::string black = !options.black.empty() ? options.black
                                      : computer == Black    ? "Vantrell"
                                                             : "?";
            pgn.tags = {{"Event", "Vantrell game " + gameNumberOf(fileName)},
                        {"Site", options.site},
                        {"Date", options.date},
                        {"Round", std::to_string(problem ? problem->number : round)},
                        {"White", white},
                        {"Black", black},
                        {"Result", ""}};
            if (problem) pgn.startComment = problem->comment;
            const std::optional<std::string> failure =
                convertRecordGame(game, problem ? problem->start : start, computer, pgn);
            // A first move that cannot be played from the standard array: the game
            // began elsewhere (a wild array), and a PGN from the wrong start would
            // be no game at all.
            if (failure && pgn.moves.empty() && options.fen.empty() && !problem) {
                std::fprintf(stderr,
                             "vantrell-pgn: %s: %s: the game did not start from the standard "
                             "array; give its first position with --fen\n",
                             fileName.c_str(), failure->c_str());
                exitCode = 2;
                continue;
            }
            if (failure) {
                std::fprintf(stderr, "vantrell-pgn: %s: %s\n", fileName.c_str(), failure->c_str());
                if (exitCode == 0) exitCode = 1;
            }
            std::cout << pgnText(pgn);
        }
    }
    std::cout.flush();
    return exitCode;
}
