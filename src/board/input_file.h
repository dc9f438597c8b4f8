// Reading a whole file the program is given by name (a test suite, server.cfg,
// gamenum.txt, a game record): opened without blocking, taken only when it is a
// regular file, and only up to a size that such a file never reaches. A pipe, a
// device or a folder under the name would otherwise hold the program up for
// good or fill its memory.
#pragma once

#include <cstddef>
#include <string>

namespace vantrell {

enum class InputFileResult { Read, Missing, Refused };

// Reads the file into text. Missing when nothing is there under the name (a
// dangling link included); Refused, with error set ("not a regular file",
// "larger than 65536 bytes", or the system's word), when it is there but is not
// read. text is left empty unless the file was read.
InputFileResult readInputFile(const std::string& name, std::size_t maxBytes, std::string& text,
                              std::string* error);

}  // namespace vantrell
