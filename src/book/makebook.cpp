#include "book/makebook.h"

#include <charconv>
#include <fstream>
#include <memory>
#include <sstream>

#include "book/book_builder.h"
#include "book/book_format.h"
#include "book/book_replay.h"
#include "book/opening_text.h"
#include "search/engine.h"

namespace vantrell {
namespace {

struct Tally {
    int lines = 0;
    int notFromStart = 0;
    int badLines = 0;
    int cutLines = 0;
};

// Reads a whole file; false when it cannot be read.
bool readWholeFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return !in.bad();
}

std::string plural(long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Replays every line of one file into lines; false when a bad move stops the build.
bool readLinesOf(const std::string& path, const MakeBookOptions& options, Engine& e,
                 std::vector<BookLine>& lines, Tally& tally, std::ostream& err) {
    std::string text;
    if (!readWholeFile(path, text)) {
        err << path << ": cannot read the file\n";
        return false;
    }
    std::istringstream in(text);
    const OpeningFormat format = guessOpeningFormat(path, text);
    for (const OpeningText& game : readOpeningText(in, format)) {
        ++tally.lines;
        if (!game.fromStart) {
            ++tally.notFromStart;
            continue;
        }
        ReplayResult replay = replayOpening(e, game, options.maxPlies);
        if (replay.failed) {
            err << path << ':' << replay.line << ": " << replay.reason << ": \"" << replay.word
                << "\"\n";
            if (!options.skipIllegal) return false;
            ++tally.badLines;
            continue;
        }
        if (replay.shortened) {
            ++tally.cutLines;
            // A line cut at the length limit is counted; one cut sooner is worth a word.
            if (replay.moves.size() < static_cast<std::size_t>(options.maxPlies)) {
                err << path << ':' << replay.line << ": " << replay.reason << ": \"" << replay.word
                    << "\"\n";
            }
        }
        lines.push_back(std::move(replay.moves));
    }
    return true;
}

void reportSkipped(const BookImage& image, const Tally& tally, const MakeBookOptions& options,
                   std::ostream& out) {
    if (image.shortLines > 0) {
        out << "skipped " << plural(image.shortLines, "line", "lines")
            << " of fewer than two half-moves\n";
    }
    if (tally.notFromStart > 0) {
        out << "skipped " << plural(tally.notFromStart, "game", "games")
            << " that start from a set-up position\n";
    }
    if (tally.badLines > 0) {
        out << "skipped " << plural(tally.badLines, "line", "lines") << " with a bad move\n";
    }
    if (tally.cutLines > 0) {
        out << "shortened " << plural(tally.cutLines, "line", "lines") << " (at most "
            << options.maxPlies << " half-moves, queen promotions only)\n";
    }
    if (image.droppedPairs > 0) {
        out << "left out " << plural(image.droppedPairs, "pair", "pairs")
            << " of first moves beyond the " << bookIndexRecords << " largest ("
            << plural(image.droppedGames, "game", "games") << ")\n";
    } else if (image.droppedGames > 0) {
        out << "left out " << plural(image.droppedGames, "game", "games")
            << " past the 65535 one pair can count\n";
    }
    if (image.totalGames > 65535) {
        out << "note: the index counts " << image.totalGames
            << " games; the first-move choice adds them in 16 bits and will favour some openings\n";
    }
}

}  // namespace

MakeBookArgs parseMakeBookArgs(std::span<const std::string_view> args, MakeBookOptions& options,
                               std::string& message) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "-h" || arg == "--help") return MakeBookArgs::Help;
        if (arg == "--skip-illegal") {
            options.skipIllegal = true;
        } else if (arg == "-o" || arg == "--output" || arg == "--plies") {
            if (i + 1 >= args.size()) {
                message = std::string(arg) + " needs a value";
                return MakeBookArgs::Error;
            }
            const std::string_view value = args[++i];
            if (arg == "--plies") {
                int plies = 0;
                const auto [end, ec] =
                    std::from_chars(value.data(), value.data() + value.size(), plies);
                if (ec != std::errc() || end != value.data() + value.size() || plies < 2 ||
                    plies > 140) {
                    message = "--plies wants a number from 2 to 140";
                    return MakeBookArgs::Error;
                }
                options.maxPlies = plies;
            } else {
                options.outputFolder = std::string(value);
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            message = "unknown option " + std::string(arg);
            return MakeBookArgs::Error;
        } else {
            options.inputs.emplace_back(arg);
        }
    }
    if (options.inputs.empty()) {
        message = "no input file";
        return MakeBookArgs::Error;
    }
    return MakeBookArgs::Run;
}

std::string makeBookUsage() {
    return "usage: vantrell-makebook [-o FOLDER] [--plies N] [--skip-illegal] FILE...\n"
           "\n"
           "Builds the opening book files openindx.dat and openlib.dat from opening lines.\n"
           "A FILE is read as PGN when its name ends in .pgn or a line opens with a tag\n"
           "([Event \"...\"]): SAN movetext, with comments, variations, move numbers and\n"
           "results skipped. Otherwise each line of the file is one line of moves, in SAN\n"
           "(Nf3, exd5, O-O) or coordinates (g1f3); a word starting with '#' begins a comment.\n"
           "\n"
           "Lines are grouped by their first two half-moves; the 70 pairs with the most\n"
           "lines become the index. A move that is not legal stops the build, naming the\n"
           "file, line and move.\n"
           "\n"
           "  -o, --output FOLDER  where to write the two files (default: the current directory)\n"
           "  --plies N            keep at most N half-moves of each line (2..140, default 140)\n"
           "  --skip-illegal       leave out a line with a bad move and go on\n";
}

int runMakeBook(const MakeBookOptions& options, std::ostream& out, std::ostream& err) {
    auto engine = std::make_unique<Engine>();
    std::vector<BookLine> lines;
    Tally tally;
    for (const std::string& path : options.inputs) {
        if (!readLinesOf(path, options, *engine, lines, tally, err)) {
            err << "vantrell-makebook: nothing written\n";
            return 1;
        }
    }
    const BookImage image = buildBookImage(lines);
    if (image.pairs == 0) {
        err << "vantrell-makebook: no line of two half-moves or more; nothing written\n";
        return 1;
    }
    std::string error;
    if (!writeBookFiles(image, options.outputFolder, error)) {
        err << "vantrell-makebook: " << error << '\n';
        return 1;
    }
    out << "read " << plural(tally.lines, "line", "lines") << " from "
        << plural(static_cast<long>(options.inputs.size()), "file", "files") << '\n';
    reportSkipped(image, tally, options, out);
    out << "wrote " << (options.outputFolder / bookIndexName).string() << ": "
        << plural(image.pairs, "pair", "pairs") << ", " << image.index.size() << " bytes\n";
    out << "wrote " << (options.outputFolder / bookLibraryName).string() << ": "
        << plural(image.games, "game", "games") << ", " << image.library.size() << " bytes\n";
    return 0;
}

}  // namespace vantrell
