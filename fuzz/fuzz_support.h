// What the fuzz targets share: a check that stops the run with a message (and so
// leaves the input behind as a crash), a reader that hands out the input's bytes
// one decision at a time, and a scratch folder for the targets that need files.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace vantrell::fuzz {

// Ends the run when a property of the routine under test does not hold.
inline void check(bool holds, std::string_view what, std::string_view detail = {}) {
    if (holds) return;
    std::fprintf(stderr, "fuzz check failed: %.*s %.*s\n", static_cast<int>(what.size()),
                 what.data(), static_cast<int>(detail.size()), detail.data());
    std::abort();
}

// The input as a stream of small decisions and byte runs; past its end every
// read gives 0 or an empty text.
class Bytes {
  public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ >= size_; }
    std::size_t left() const { return empty() ? 0 : size_ - at_; }

    std::uint8_t byte() { return empty() ? 0 : data_[at_++]; }

    // The next n bytes (fewer at the end) as text.
    std::string_view take(std::size_t n) {
        const std::size_t count = n < left() ? n : left();
        const std::string_view text(reinterpret_cast<const char*>(data_ + at_), count);
        at_ += count;
        return text;
    }

    // Up to the next byte `end` (which is taken but not returned), or the rest.
    std::string_view until(char end) {
        const std::string_view rest = take(left());
        const std::size_t stop = rest.find(end);
        if (stop == std::string_view::npos) return rest;
        at_ -= rest.size() - stop - 1;
        return rest.substr(0, stop);
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// A folder of the run's own under the temporary folder (TMPDIR, which
// scripts/fuzz.sh points into memory), removed when the run ends; the targets
// never write into the source tree.
inline const std::filesystem::path& scratchFolder() {
    static const std::filesystem::path folder = [] {
        namespace fs = std::filesystem;
        const fs::path base = fs::temp_directory_path();
        std::string pattern = (base / "vantrell-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratchFolder(), ignored);
        });
        return fs::path(pattern);
    }();
    return folder;
}

// Works in the scratch folder for as long as it lives (the game records are
// written to the current directory), then goes back: libFuzzer reads and writes
// its corpus by the names it was given, relative ones included.
class InScratchFolder {
  public:
    InScratchFolder() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(scratchFolder());
    }
    ~InScratchFolder() { std::filesystem::current_path(previous_); }
    InScratchFolder(const InScratchFolder&) = delete;
    InScratchFolder& operator=(const InScratchFolder&) = delete;

  private:
    std::filesystem::path previous_;
};

}  // namespace vantrell::fuzz
