/*
 * Calls write(2) in a loop, moving the pointer and the remaining length past the bytes each call
 * took.
 */
#include "board/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace vantrell {

void writeAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        length -= static_cast<std::size_t>(n);
    }
}

}  // namespace vantrell
