#include "book/book_builder.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <system_error>

#include "board/error_text.h"
#include "book/book_format.h"

namespace vantrell {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t maxGamesPerOpening = std::numeric_limits<std::uint16_t>::max();

struct Opening {
    CoordText whiteMove;
    CoordText blackMove;
    std::vector<const BookLine*> lines;
};

// The openings of the lines in the order they first appear.
std::vector<Opening> groupByFirstMoves(const std::vector<BookLine>& lines, int& shortLines) {
    std::vector<Opening> openings;
    std::map<std::string, std::size_t> known;  // first two moves -> position in openings
    for (const BookLine& line : lines) {
        if (line.size() < 2) {
            ++shortLines;
            continue;
        }
        const std::string key = line[0].str() + line[1].str();
        auto [it, added] = known.emplace(key, openings.size());
        if (added) openings.push_back(Opening{line[0], line[1], {}});
        openings[it->second].lines.push_back(&line);
    }
    return openings;
}

// Writes one file through a temporary name; false with a reason on failure.
bool writeFile(const fs::path& path, const std::string& bytes, std::string* error) {
    fs::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            setError(error, "cannot write " + temporary.string());
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) {
        setError(error, "cannot replace " + path.string() + ": " + ec.message());
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace

int dropContinuedLines(std::vector<BookLine>& lines) {
    struct Keyed {
        std::string key;  // the moves' texts one after another
        std::size_t at;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string key;
        for (const CoordText& move : lines[i]) key.append(move.c.data(), 4);
        keyed.push_back(Keyed{std::move(key), i});
    }
    // In key order a line is continued or repeated exactly when the next key starts
    // with it; of equal lines the first in the file sorts last and survives.
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        return a.key != b.key ? a.key < b.key : a.at > b.at;
    });
    std::vector<bool> keep(lines.size(), true);
    for (std::size_t i = 0; i + 1 < keyed.size(); ++i) {
        if (keyed[i + 1].key.starts_with(keyed[i].key)) keep[keyed[i].at] = false;
    }
    std::vector<BookLine> kept;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (keep[i]) kept.push_back(std::move(lines[i]));
    }
    const int removed = static_cast<int>(lines.size() - kept.size());
    lines = std::move(kept);
    return removed;
}

BookImage buildBookImage(const std::vector<BookLine>& lines) {
    BookImage image;
    std::vector<Opening> openings = groupByFirstMoves(lines, image.shortLines);
    std::stable_sort(openings.begin(), openings.end(), [](const Opening& a, const Opening& b) {
        return a.lines.size() > b.lines.size();
    });
    if (openings.size() > static_cast<std::size_t>(bookIndexRecords)) {
        for (std::size_t i = bookIndexRecords; i < openings.size(); ++i) {
            image.droppedGames += static_cast<int>(openings[i].lines.size());
        }
        image.droppedPairs = static_cast<int>(openings.size()) - bookIndexRecords;
        openings.resize(bookIndexRecords);
    }

    // The library opens with the leading byte of the first game; every game ends
    // with a '.' that leads the next one, so an opening's offset is the position
    // of the '.' just before its first game.
    image.library.push_back(bookGameEnd);
    for (const Opening& opening : openings) {
        BookRecord record;
        record.whiteMove = opening.whiteMove;
        record.blackMove = opening.blackMove;
        record.gamesOffset = static_cast<std::uint32_t>(image.library.size() - 1);
        const std::size_t kept = std::min(opening.lines.size(), maxGamesPerOpening);
        image.droppedGames += static_cast<int>(opening.lines.size() - kept);
        record.gameCount = static_cast<std::uint16_t>(kept);
        for (std::size_t i = 0; i < kept; ++i) {
            for (const CoordText& move : *opening.lines[i]) image.library.append(move.c.data(), 4);
            image.library.push_back(bookGameEnd);
        }
        const BookRecordBytes bytes = encodeBookRecord(record);
        image.index.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        ++image.pairs;
        image.games += record.gameCount;
        image.totalGames += record.gameCount;
    }
    return image;
}

bool writeBookFiles(const BookImage& image, const fs::path& folder, std::string* error) {
    if (image.library.size() > std::numeric_limits<std::uint32_t>::max()) {
        setError(error, "the library would pass 4 GiB, beyond what an index offset can reach");
        return false;
    }
    return writeFile(folder / bookIndexName, image.index, error) &&
           writeFile(folder / bookLibraryName, image.library, error);
}

}  // namespace vantrell
