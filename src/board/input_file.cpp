/*
 * Opens the file once and does every check and read through that one descriptor, so the file
 * examined is the file read even if the name is replaced meanwhile. The bytes gather in a local
 * buffer and move to text only after a complete read within the limit.
 */
#include "board/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "board/error_text.h"

namespace vantrell {

namespace {

// Closes the descriptor when it goes out of scope.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    // Copying is barred because two owners would close the same descriptor twice.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

InputFileResult readInputFile(const std::string& name, std::size_t maxBytes, std::string& text,
                              std::string* error) {
    text.clear();
    // Without blocking: opening a pipe that no one writes to would wait for ever.
    const Descriptor file(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        const int code = errno;
        if (code == ENOENT) return InputFileResult::Missing;
        setError(error, std::strerror(code));
        return InputFileResult::Refused;
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        setError(error, std::strerror(errno));
        return InputFileResult::Refused;
    }
    if (!S_ISREG(status.st_mode)) {
        setError(error, S_ISDIR(status.st_mode) ? "a folder, not a file" : "not a regular file");
        return InputFileResult::Refused;
    }
    const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
    // Refuses a large file before any memory is taken for it.
    if (static_cast<unsigned long long>(status.st_size) > maxBytes) {
        setError(error, tooLarge);
        return InputFileResult::Refused;
    }
    // The file may grow while it is read: no more than one byte past the limit
    // is taken, to tell.
    std::string bytes;
    // The spare byte lets an unchanged file end on a zero read without the buffer growing.
    bytes.resize(static_cast<std::size_t>(status.st_size) + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() > maxBytes) break;
            // With a limit of 100, a file of 40 bytes that keeps growing gets buffers of 41, 82
            // and then 101 bytes; filling the last one proves it too large.
            bytes.resize(std::min(maxBytes + 1, bytes.size() * 2));
        }
        const ssize_t n = ::read(file.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            // A signal interrupted the call before any byte arrived, so the same read is repeated.
            if (errno == EINTR) continue;
            setError(error, std::strerror(errno));
            return InputFileResult::Refused;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > maxBytes) {
        setError(error, tooLarge);
        return InputFileResult::Refused;
    }
    bytes.resize(got);
    text = std::move(bytes);
    return InputFileResult::Read;
}

}  // namespace vantrell
