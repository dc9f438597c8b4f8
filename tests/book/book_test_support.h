// Shared ground for the book tests: a scratch folder that is removed afterwards,
// and a console whose random numbers are scripted and whose calls are recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "book/book.h"
#include "book/book_format.h"
#include "console/memory_console.h"
#include "search/engine.h"

namespace vantrell::testing {

// A fresh folder under the system's temporary directory, removed with its contents.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vantrell-book-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Writes bytes to a file of the folder, replacing it.
    void write(std::string_view name, std::string_view bytes) const {
        std::ofstream out(path_ / std::string(name), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // The whole content of a file of the folder.
    std::string read(std::string_view name) const {
        std::ifstream in(path_ / std::string(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

  private:
    std::filesystem::path path_;
};

// Answers random(n) from a script and records every n asked for; a call beyond
// the script fails the test.
class ScriptedRandomConsole : public MemoryConsole {
  public:
    int random(int n) override {
        asked.push_back(n);
        if (script.empty()) {
            ADD_FAILURE() << "random(" << n << ") asked beyond the script";
            return 0;
        }
        const int value = script.front();
        script.pop_front();
        return value;
    }

    std::deque<int> script;
    std::vector<int> asked;
};

inline BookRecord bookRecord(std::uint16_t count, std::string_view white, std::string_view black,
                             std::uint32_t offset) {
    BookRecord record;
    record.gameCount = count;
    record.whiteMove = coordTextFrom(white);
    record.blackMove = coordTextFrom(black);
    record.gamesOffset = offset;
    return record;
}

// The bytes of an index file holding these records.
inline std::string indexBytes(const std::vector<BookRecord>& records) {
    std::string bytes;
    for (const BookRecord& record : records) {
        const BookRecordBytes encoded = encodeBookRecord(record);
        bytes.append(reinterpret_cast<const char*>(encoded.data()), encoded.size());
    }
    return bytes;
}

// An engine whose book lives in a scratch folder and whose random numbers are
// scripted, with the game set up move by move.
class BookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        e.console = &console;
        e.book.folder = folder.path().string();
        position(White, 1, {});
    }

    void writeBook(const std::vector<BookRecord>& records, std::string_view library) {
        folder.write(bookIndexName, indexBytes(records));
        folder.write(bookLibraryName, library);
    }

    // Sets the side the program plays, the move number and the moves played so far.
    void position(Color me, int moveNumber, const std::vector<std::string>& played) {
        e.pos.computerColor = me;
        e.pos.opponentColor = otherColor(me);
        e.game.moveNumber = static_cast<std::int16_t>(moveNumber);
        for (auto& row : e.game.moveHistory) row = {};
        for (std::size_t i = 0; i < played.size(); ++i) {
            e.game.moveHistory[i / 2 + 1][i % 2 == 0 ? White : Black] = coordTextFrom(played[i]);
        }
    }

    // The book's answer with these random numbers to draw from.
    std::string lookup(const std::vector<int>& script) {
        console.script.assign(script.begin(), script.end());
        console.asked.clear();
        return bookLookup(e);
    }

    std::string lookup(Color me, int moveNumber, const std::vector<std::string>& played,
                       const std::vector<int>& script) {
        position(me, moveNumber, played);
        return lookup(script);
    }

    ScratchFolder folder;
    ScriptedRandomConsole console;
    Engine e;
};

}  // namespace vantrell::testing
