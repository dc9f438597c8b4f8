// Shared ground for the book tests: a scratch folder that is removed afterwards,
// and a console whose random numbers are scripted and whose calls are recorded.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "board/position.h"
#include "book/book.h"
#include "book/book_format.h"
#include "support/chess_fixture.h"
#include "support/memory_console.h"
#include "support/temp_dir.h"

namespace vantrell::testing {

// A fresh temporary folder (the current directory while it lives), removed with
// its contents.
class ScratchFolder : public TempDirectory {
  public:
    // Writes bytes to a file of the folder, replacing it.
    void write(std::string_view name, std::string_view bytes) const {
        writeFileBytes(path() / std::string(name), std::string(bytes));
    }

    // The whole content of a file of the folder.
    std::string read(std::string_view name) const {
        return readFileBytes(path() / std::string(name));
    }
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

// A book that lives in a scratch folder and draws scripted random numbers, and
// the game so far, set up move by move, that it is asked about.
class BookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        book.folder = folder.path().string();
        position(White, 1, {});
    }

    void writeBook(const std::vector<BookRecord>& records, std::string_view library) {
        folder.write(bookIndexName, indexBytes(records));
        folder.write(bookLibraryName, library);
    }

    // Sets the side the program plays, the move number and the moves played so far.
    void position(Color side, int moveNumber, const std::vector<std::string>& played) {
        me = side;
        game.moveNumber = static_cast<std::int16_t>(moveNumber);
        for (auto& row : game.moveHistory) row = {};
        for (std::size_t i = 0; i < played.size(); ++i) {
            game.moveHistory[i / 2 + 1][i % 2 == 0 ? White : Black] = coordTextFrom(played[i]);
        }
    }

    // The book's answer with these random numbers to draw from.
    std::string lookup(const std::vector<int>& script) {
        console.script.assign(script.begin(), script.end());
        console.asked.clear();
        return bookLookup(book, game, me, console);
    }

    std::string lookup(Color side, int moveNumber, const std::vector<std::string>& played,
                       const std::vector<int>& script) {
        position(side, moveNumber, played);
        return lookup(script);
    }

    ScratchFolder folder;
    ScriptedRandomConsole console;
    BookState book;
    GameState game;
    Color me = White;
};

}  // namespace vantrell::testing
