/*
 * Converts index records between their 16 file bytes and BookRecord. Numbers are taken apart and
 * put together with shifts, so the files read the same whatever byte order the machine has.
 * Decoding and encoding share the offsets 0, 2, 7 and 12, and a change to one needs the same
 * change in the other.
 */
#include "book/book_format.h"

#include <cstddef>

namespace vantrell {
namespace {

// Reads a length-counted move field of 5 bytes starting at bytes[at].
CoordText decodeMoveField(const BookRecordBytes& bytes, std::size_t at) {
    CoordText move;
    // The length byte comes from the file, so it is capped at the 4 characters the field holds; a
    // 200 would otherwise index past the record.
    const std::size_t length = bytes[at] < 4 ? bytes[at] : 4;
    for (std::size_t i = 0; i < length; ++i) move.c[i] = static_cast<char>(bytes[at + 1 + i]);
    return move;
}

// Writes a move as a length byte and its 4 characters (zero bytes after the text).
void encodeMoveField(const CoordText& move, BookRecordBytes& bytes, std::size_t at) {
    const std::string text = bookMoveText(move);
    bytes[at] = static_cast<unsigned char>(text.size());
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[at + 1 + i] = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
    }
}

}  // namespace

BookRecord decodeBookRecord(const BookRecordBytes& bytes) {
    BookRecord record;
    // Low byte first: 0x2C, 0x01 gives 44 + 256 = 300.
    record.gameCount = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
    record.whiteMove = decodeMoveField(bytes, 2);
    record.blackMove = decodeMoveField(bytes, 7);
    record.gamesOffset = static_cast<std::uint32_t>(bytes[12]) |
                         (static_cast<std::uint32_t>(bytes[13]) << 8) |
                         (static_cast<std::uint32_t>(bytes[14]) << 16) |
                         (static_cast<std::uint32_t>(bytes[15]) << 24);
    return record;
}

BookRecordBytes encodeBookRecord(const BookRecord& record) {
    BookRecordBytes bytes{};
    bytes[0] = static_cast<unsigned char>(record.gameCount & 0xFF);
    bytes[1] = static_cast<unsigned char>(record.gameCount >> 8);
    encodeMoveField(record.whiteMove, bytes, 2);
    encodeMoveField(record.blackMove, bytes, 7);
    for (std::size_t i = 0; i < 4; ++i) {
        // For i = 1 an offset of 0x12345 gives 0x123 & 0xFF = 0x23.
        bytes[12 + i] = static_cast<unsigned char>((record.gamesOffset >> (8 * i)) & 0xFF);
    }
    return bytes;
}

std::string bookMoveText(const CoordText& move) {
    std::string text;
    for (char ch : move.c) {
        if (ch == '\0') break;
        text += ch;
    }
    return text;
}

}  // namespace vantrell
