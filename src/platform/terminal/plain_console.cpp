#include "platform/terminal/plain_console.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace vantrell {

void PlainConsole::clearScreen() {
    screen_.clear();
    pending_.clear();
}

void PlainConsole::gotoXY(int column, int line) {
    screen_.gotoXY(column, line);
    pending_.clear();  // what follows is drawn at a place, not part of the text flow
}

void PlainConsole::write(std::string_view text) {
    screen_.write(text);
    pending_.append(text);
    bound();
}

void PlainConsole::writeCharacter(char c) {
    screen_.put(c);
    pending_.push_back(c);
    bound();
}

void PlainConsole::bound() {
    if (pending_.size() < longestPending) return;
    std::fwrite(pending_.data(), 1, pending_.size(), out_);
    pending_.clear();
}

void PlainConsole::writeInteger(long value) {
    write(std::to_string(value));
}

void PlainConsole::writeLine(std::string_view text) {
    write(text);
    screen_.newLine();
    pending_.push_back('\n');
    std::fwrite(pending_.data(), 1, pending_.size(), out_);
    std::fflush(out_);
    pending_.clear();
}

bool PlainConsole::keyPressed() {
    if (keys_.empty() && !endOfInput_) readInput(false);
    return !keys_.empty() || endOfInput_;
}

char PlainConsole::readKey() {
    std::fflush(out_);
    while (keys_.empty() && !endOfInput_) readInput(true);
    if (keys_.empty()) return 'q';
    const char c = keys_.front();
    keys_.pop_front();
    return c;
}

void PlainConsole::readInput(bool wait) {
    if (!wait) {
        pollfd p{inputFd_, POLLIN, 0};
        const int ready = poll(&p, 1, 0);
        if (ready == 0 || (ready < 0 && errno == EINTR)) return;
    }
    char buffer[256];
    const ssize_t n = ::read(inputFd_, buffer, sizeof buffer);
    if (n > 0) {
        for (ssize_t i = 0; i < n; ++i) take(buffer[i]);
    } else if (n < 0 && errno == EAGAIN) {
        if (wait) {
            pollfd p{inputFd_, POLLIN, 0};
            poll(&p, 1, -1);
        }
    } else if (n == 0 || errno != EINTR) {
        endOfInput_ = true;
    }
}

void PlainConsole::take(char byte) {
    // NUL is no key; passed on it would pass for the 0 of an extended key and
    // swallow the key after it.
    if (byte == '\0') return;
    // A line end of any convention is one Return key, as typed on a keyboard.
    const bool lineFeedAfterReturn = byte == '\n' && afterReturn_;
    afterReturn_ = byte == '\r';
    if (lineFeedAfterReturn) return;
    if (byte == '\n') byte = '\r';
    if (byte == 127) byte = 8;
    keys_.push_back(byte);
}

}  // namespace vantrell
