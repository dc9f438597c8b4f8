// The opening book over damaged files: whatever the index and library hold, a
// lookup never reads outside them and only ever answers with a move that stands
// in one of the two files.
//
// The input: one byte choosing the side and the move number, up to four played
// moves of four characters, a byte giving the index's length (in bytes, up to
// 255 of the first records), the index, and the library (the rest). The random
// numbers come from the input's bytes as well, read from the back.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "board/position.h"
#include "board/random_numbers.h"
#include "book/book.h"
#include "book/book_format.h"
#include "fuzz_support.h"

namespace {

using namespace vantrell;
using vantrell::fuzz::check;
using vantrell::fuzz::scratchFolder;

class InputRandom final : public RandomNumbers {
  public:
    explicit InputRandom(std::string_view bytes) : bytes_(bytes) {}
    void seedRandom() override {}
    int random(int n) override {
        if (n <= 0) return 0;
        const unsigned char b = at_ < bytes_.size() ? bytes_[bytes_.size() - 1 - at_] : 0;
        ++at_;
        return b % n;
    }

  private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    vantrell::fuzz::Bytes in(data, size);
    const std::uint8_t choice = in.byte();
    const Color me = (choice & 1) ? Black : White;
    GameState game;
    game.moveNumber = static_cast<std::int16_t>(1 + (choice >> 1) % 3);
    const int played = (choice >> 3) % 5;
    for (int i = 0; i < played; ++i) {
        const std::string_view move = in.take(4);
        CoordText& slot =
            game.moveHistory[static_cast<std::size_t>(1 + i / 2)][i % 2 == 0 ? White : Black];
        for (std::size_t c = 0; c < move.size() && c < 4; ++c) slot.c[c] = move[c];
    }
    const std::string_view index = in.take(in.byte());
    const std::string_view library = in.take(in.left());

    writeFile(scratchFolder() / bookIndexName, index);
    writeFile(scratchFolder() / bookLibraryName, library);

    BookState book;
    book.folder = scratchFolder().string();
    InputRandom random(std::string_view(reinterpret_cast<const char*>(data), size));
    // As a game asks: the first move, then the next ones while the book holds the game.
    for (int step = 0; step < 3; ++step) {
        const std::string move = bookLookup(book, game, me, random);
        check(move.size() <= 4, "a book move longer than four characters:", move);
        if (!move.empty()) {
            check(index.find(move) != std::string_view::npos ||
                      library.find(move) != std::string_view::npos,
                  "a book move that is in neither file:", move);
        }
        if (move.empty()) break;
        game.moveNumber = static_cast<std::int16_t>(game.moveNumber + 1);
    }
    return 0;
}
