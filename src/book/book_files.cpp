/*
 * Finds the two book files on disk: bookFolders lists where to look, and locateBook goes through
 * that list with findFileIgnoringCase. The files are only located here, not opened for reading.
 * The filesystem calls take an error code, so a missing folder simply counts as one that holds no
 * book.
 */
#include "book/book_files.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>

#include "book/book.h"
#include "book/book_format.h"

namespace vantrell {
namespace fs = std::filesystem;

namespace {

// Whether two names are equal when letter case is not looked at.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    // The casts matter: std::tolower is undefined for a negative char, which a name with non-ASCII
    // bytes can hold.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Whether the path names a regular file (an error counts as no).
bool isRegularFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

}  // namespace

fs::path programFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    return exe.parent_path();
}

std::vector<fs::path> bookFolders(const BookState& book) {
    if (!book.folder.empty()) return {fs::path(book.folder)};
    std::vector<fs::path> folders{fs::path(".")};
    const fs::path own = programFolder();
    if (!own.empty()) folders.push_back(own);
    return folders;
}

fs::path findFileIgnoringCase(const fs::path& folder, std::string_view name) {
    const fs::path exact = folder / fs::path(std::string(name));
    if (isRegularFile(exact)) return exact;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return {};
    fs::path best;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        const fs::path candidate = it->path();
        const std::string found = candidate.filename().string();
        if (!sameIgnoringCase(found, name) || !isRegularFile(candidate)) continue;
        // Directory order is unspecified, so the smallest name is kept: of OPENLIB.DAT and
        // Openlib.dat the first wins, because 'P' sorts before 'p'.
        if (best.empty() || found < best.filename().string()) best = candidate;
    }
    return best;
}

BookFiles locateBook(const std::vector<fs::path>& folders) {
    for (const fs::path& folder : folders) {
        BookFiles files;
        files.index = findFileIgnoringCase(folder, bookIndexName);
        if (files.index.empty()) continue;
        files.library = findFileIgnoringCase(folder, bookLibraryName);
        // The index alone decides the folder; library may be empty here, and no later folder is
        // searched for it.
        return files;
    }
    return {};
}

}  // namespace vantrell
