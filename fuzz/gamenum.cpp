// gamenum.txt: whatever it holds, reading it gives a number, and the number
// written back reads as itself.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "game/record.h"

namespace {

using namespace vantrell;
using vantrell::fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1024) return 0;
    const vantrell::fuzz::InScratchFolder inScratch;  // gamenum.txt is read from there
    {
        std::ofstream out("gamenum.txt", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    RecordState record;
    record.gameNumber = 77;
    readGameNumber(record);
    const std::uint8_t first = record.gameNumber;

    // The next game's number is saved and read back unchanged.
    ++record.gameNumber;
    std::string error;
    check(saveGameNumber(record, &error), "gamenum.txt cannot be written:", error);
    RecordState again;
    readGameNumber(again);
    check(again.gameNumber == static_cast<std::uint8_t>(first + 1),
          "the saved game number reads back as another");
    return 0;
}
