/*
 * Carries out the book-building command: parseMakeBookArgs fills the options, and runMakeBook
 * takes them through reading, thinning out, building and writing. Each input file is split into
 * opening lines, each line from the normal start is replayed for legality, and the resulting moves
 * gather in one list shared by all files. A Tally travels beside that list; its counts, with those
 * the builder keeps in the image, make up the closing report. Complaints go to err as they arise,
 * the report to out once both files are written.
 */
#include "book/makebook.h"

#include <charconv>
#include <fstream>
#include <memory>
#include <sstream>

#include "board/error_text.h"
#include "book/book_builder.h"
#include "book/book_format.h"
#include "book/book_replay.h"
#include "book/opening_text.h"

namespace vantrell {
namespace {

// What became of the lines between the input files and the builder, summed over all files. A line
// counted in notFromStart or badLines goes no further, but one counted in cutLines stays in the
// list and may be counted again as continued or below the minimum.
struct Tally {
    int lines = 0;
    int notFromStart = 0;
    int badLines = 0;
    int cutLines = 0;
    int continuedLines = 0;
    int belowMinimum = 0;
};

// Reads a whole number from lowest to highest, or returns false.
bool readNumber(std::string_view value, int lowest, int highest, int& number) {
    // std::from_chars takes no leading space or '+', and the test on end turns away trailing text
    // such as "12x". A value that parses but is out of range has already been stored in number, so
    // it must not be used after false.
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    return ec == std::errc() && end == value.data() + value.size() && number >= lowest &&
           number <= highest;
}

// Applies the options that thin the lines out: continued lines, then short ones.
void thinOut(std::vector<BookLine>& lines, const MakeBookOptions& options, Tally& tally) {
    // The order affects only the tallies: a short line that a longer one continues is counted as
    // continued, not as below the minimum. The lines left at the end are the same either way.
    if (options.leavesOnly) tally.continuedLines = dropContinuedLines(lines);
    if (options.minPlies <= 2) return;  // the builder itself passes over shorter lines
    const std::size_t before = lines.size();
    std::erase_if(lines, [&](const BookLine& line) {
        return line.size() < static_cast<std::size_t>(options.minPlies);
    });
    tally.belowMinimum = static_cast<int>(before - lines.size());
}

// Reads a whole file; false when it cannot be read.
bool readWholeFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    // For an empty file this sets the fail bit of buffer, not of in, so the file counts as read
    // and gives an empty text.
    buffer << in.rdbuf();
    text = buffer.str();
    return !in.bad();
}

// "1 game", "2 games".
std::string plural(long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Replays every line of one file into lines; false when a bad move stops the build.
bool readLinesOf(const std::string& path, const MakeBookOptions& options, ReplayBoard& board,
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
        ReplayResult replay = replayOpening(board, game, options.maxPlies);
        if (replay.failed) {
            err << path << ':' << replay.line << ": " << replay.reason << ": \"" << replay.word
                << "\"\n";
            // The message is printed in both cases; skipIllegal only decides whether the bad move
            // costs this one line or the whole build.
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
        // A shortened line goes in as well, with the moves it had before the cut.
        lines.push_back(std::move(replay.moves));
    }
    return true;
}

// Prints a line for each count above 0, so a run that dropped nothing adds nothing here. The tally
// tells what happened before the builder, the image what the builder itself passed over.
void reportSkipped(const BookImage& image, const Tally& tally, const MakeBookOptions& options,
                   std::ostream& out) {
    if (image.shortLines > 0) {
        out << "skipped " << plural(image.shortLines, "line", "lines")
            << " of fewer than two half-moves\n";
    }
    if (tally.continuedLines > 0) {
        out << "left out " << plural(tally.continuedLines, "line", "lines")
            << " that other lines continue or repeat\n";
    }
    if (tally.belowMinimum > 0) {
        out << "left out " << plural(tally.belowMinimum, "line", "lines") << " of fewer than "
            << options.minPlies << " half-moves\n";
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
        // With no pair dropped, droppedGames can only come from openings cut at 65535 games, so
        // the message can name that cause.
        out << "left out " << plural(image.droppedGames, "game", "games")
            << " past the 65535 one pair can count\n";
    }
    // With 70000 games the 16-bit total in chooseFirstMove wraps to 70000 - 65536 = 4464, and its
    // draw is made from that smaller number. The files are already written by now, so this is a
    // note and not an error.
    if (image.totalGames > 65535) {
        out << "note: the index counts " << image.totalGames
            << " games; the first-move choice adds them in 16 bits and will favour some openings\n";
    }
}

}  // namespace

// Goes through the arguments once from left to right, filling options on the way: the last of a
// repeated option wins, and values set before an error stay set. Help returns at once, whatever
// follows it. The error text is set only when the result is Error.
MakeBookArgs parseMakeBookArgs(std::span<const std::string_view> args, MakeBookOptions& options,
                               std::string* error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "-h" || arg == "--help") return MakeBookArgs::Help;
        if (arg == "--skip-illegal") {
            options.skipIllegal = true;
        } else if (arg == "--leaves") {
            options.leavesOnly = true;
        } else if (arg == "-o" || arg == "--output" || arg == "--max-plies" ||
                   arg == "--min-plies") {
            if (i + 1 >= args.size()) {
                setError(error, std::string(arg) + " needs a value");
                return MakeBookArgs::Error;
            }
            // The next argument is taken as the value whatever it looks like, so "-o --leaves"
            // names a folder called --leaves. Moving i on keeps the value from being read again as
            // an input file.
            const std::string_view value = args[++i];
            if (arg == "-o" || arg == "--output") {
                options.outputFolder = std::string(value);
            } else if (!readNumber(value, 2, 140,
                                   arg == "--max-plies" ? options.maxPlies : options.minPlies)) {
                setError(error, std::string(arg) + " wants a number from 2 to 140");
                return MakeBookArgs::Error;
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            setError(error, "unknown option " + std::string(arg));
            return MakeBookArgs::Error;
        } else {
            // A lone "-" also ends up here, as a file name.
            options.inputs.emplace_back(arg);
        }
    }
    if (options.inputs.empty()) {
        setError(error, "no input file");
        return MakeBookArgs::Error;
    }
    // Checked after the loop because the two options may come in either order. Replay cuts lines
    // at maxPlies, so with a maximum of 8 and a minimum of 10 no line could remain; equal values
    // are allowed.
    if (options.minPlies > options.maxPlies) {
        setError(error, "--min-plies is above --max-plies");
        return MakeBookArgs::Error;
    }
    return MakeBookArgs::Run;
}

// The numbers in this text are written out by hand: 70 must follow bookIndexRecords, and 2 and 140
// the limits given to readNumber.
std::string makeBookUsage() {
    return "usage: vantrell-makebook [OPTION]... FILE...\n"
           "\n"
           "Builds the opening book files openindx.dat and openlib.dat from opening lines.\n"
           "A FILE is read as PGN when its name ends in .pgn or a line opens with a tag\n"
           "([Event \"...\"]): SAN movetext, with comments, variations, move numbers and\n"
           "results skipped. A name ending in .eco is read as an ECO classification file\n"
           "(code, quoted name, moves, '*'). Otherwise each line of the file is one line of\n"
           "moves, in SAN (Nf3, exd5, O-O) or coordinates (g1f3); a word starting with '#'\n"
           "begins a comment.\n"
           "\n"
           "Each line or game becomes one book game. The games are grouped by their first\n"
           "two half-moves; the 70 pairs with the most games become the index. A move that\n"
           "is not legal stops the build, naming the file, line and move.\n"
           "\n"
           "  -o, --output FOLDER  where to write the two files (default: the current directory)\n"
           "  --max-plies N        keep at most N half-moves of each line (2..140, default 140)\n"
           "  --min-plies N        leave out lines of fewer than N half-moves (default 2)\n"
           "  --leaves             leave out lines that another line continues or repeats\n"
           "  --skip-illegal       leave out a line with a bad move and go on\n";
}

// Returns 0 when both files are written and 1 otherwise. All input is read and replayed before any
// output starts, so an unreadable file or a bad move that stops the build leaves an existing book
// as it was.
int runMakeBook(const MakeBookOptions& options, std::ostream& out, std::ostream& err) {
    // One board serves all the files, since replayOpening sets up the starting position anew for
    // each line.
    auto board = std::make_unique<ReplayBoard>();
    std::vector<BookLine> lines;
    Tally tally;
    for (const std::string& path : options.inputs) {
        if (!readLinesOf(path, options, *board, lines, tally, err)) {
            err << "vantrell-makebook: nothing written\n";
            return 1;
        }
    }
    // Done after the last file is read, so that a line in one file can give way to a longer one in
    // another.
    thinOut(lines, options, tally);
    const BookImage image = buildBookImage(lines);
    // Stopping here keeps an existing book from being replaced by one with an empty index.
    if (image.pairs == 0) {
        err << "vantrell-makebook: no line of two half-moves or more; nothing written\n";
        return 1;
    }
    std::string error;
    if (!writeBookFiles(image, options.outputFolder, &error)) {
        err << "vantrell-makebook: " << error << '\n';
        return 1;
    }
    // tally.lines counts lines before any were skipped or thinned out, so it can be larger than
    // the number of games written.
    out << "read " << plural(tally.lines, "opening line", "opening lines") << " from "
        << plural(static_cast<long>(options.inputs.size()), "file", "files") << '\n';
    reportSkipped(image, tally, options, out);
    out << "wrote " << (options.outputFolder / bookIndexName).string() << ": "
        << plural(image.pairs, "pair", "pairs") << ", " << image.index.size() << " bytes\n";
    out << "wrote " << (options.outputFolder / bookLibraryName).string() << ": "
        << plural(image.games, "game", "games") << ", " << image.library.size() << " bytes\n";
    return 0;
}

}  // namespace vantrell
