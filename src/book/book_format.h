// The layout of the two book files, shared by the lookup and the book builder.
//
// openindx.dat is a run of 16-byte records, little-endian:
//   0  2  game count
//   2  5  White's first move: a length byte, then 4 characters of coordinate text
//   7  5  Black's first move, the same way
//  12  4  games offset: position in openlib.dat of the byte before the first game
// openlib.dat holds the games of each opening one after another: a leading byte,
// then 4-character coordinate moves with nothing between them, then a '.' that is
// also the next game's leading byte.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "book/book.h"

namespace vantrell {

constexpr int bookRecordSize = 16;
constexpr int bookIndexRecords = 70;  // records beyond these are never read
constexpr char bookGameEnd = '.';
inline constexpr const char* bookIndexName = "openindx.dat";
inline constexpr const char* bookLibraryName = "openlib.dat";

using BookRecordBytes = std::array<unsigned char, bookRecordSize>;

// The record the 16 bytes hold. A move whose length byte is below 4 keeps only
// that many characters; one above 4 keeps the 4 that the field has room for.
BookRecord decodeBookRecord(const BookRecordBytes& bytes);

// The 16 bytes of a record, each move with the length of its text.
BookRecordBytes encodeBookRecord(const BookRecord& record);

// The characters of a stored move up to the first zero byte (at most 4).
std::string bookMoveText(const CoordText& move);

}  // namespace vantrell
