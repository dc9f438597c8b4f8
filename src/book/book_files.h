// Where the book files are found: the current directory first, then the folder
// the program was started from. A name that differs only in letter case serves
// when the exact name is missing (books copied from DOS disks are upper case).
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace vantrell {

struct BookState;

// The two files of one book; a path is empty when that file was not found.
struct BookFiles {
    std::filesystem::path index;
    std::filesystem::path library;
};

// The folder that holds the running program, or an empty path when unknown.
std::filesystem::path programFolder();

// The folders to look in, in order: the book's own folder when one is set,
// otherwise the current directory and then the program's folder.
std::vector<std::filesystem::path> bookFolders(const BookState& book);

// The regular file called name in folder, or one whose name differs only in
// letter case (the first such name in sorting order); an empty path when none.
std::filesystem::path findFileIgnoringCase(const std::filesystem::path& folder,
                                           std::string_view name);

// The book of the first folder that holds an index file; its library is looked
// for in that same folder only, since the index's offsets belong to it.
BookFiles locateBook(const std::vector<std::filesystem::path>& folders);

}  // namespace vantrell
