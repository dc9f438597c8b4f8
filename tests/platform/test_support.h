// Helpers for tests that run real threads, pseudo-terminals and loopback TCP:
// every wait polls with a time limit, and every descriptor is closed.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "serial/uart_driver.h"

namespace vantrell::testing_support {

using namespace std::chrono_literals;

// Polls `condition` until it holds or `limit` has passed; its last answer.
inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = 5000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return condition();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Where two byte strings first differ, as a short text for a failed check; empty
// when they are the same (long strings are not printed whole).
inline std::string difference(const std::string& got, const std::string& expected) {
    if (got == expected) return "";
    std::size_t i = 0;
    while (i < got.size() && i < expected.size() && got[i] == expected[i]) ++i;
    return "got " + std::to_string(got.size()) + " bytes, expected " +
           std::to_string(expected.size()) + ", first difference at byte " + std::to_string(i);
}

// Reads the port through the driver until what was read ends with `expected`
// or `limit` has passed; returns what was read.
inline std::string readPortUntil(SerialState& serial, SerialPortId port, std::string_view expected,
                                 std::chrono::milliseconds limit = 5000ms) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!(got.size() >= expected.size() &&
             got.compare(got.size() - expected.size(), expected.size(), expected) == 0)) {
        if (charWaiting(serial, port)) {
            got.push_back(static_cast<char>(readChar(serial, port)));
        } else if (std::chrono::steady_clock::now() > end) {
            break;
        } else {
            std::this_thread::sleep_for(1ms);
        }
    }
    return got;
}

inline void writePort(SerialState& serial, SerialPortId port, std::string_view text) {
    for (char c : text) writeChar(serial, port, static_cast<std::uint8_t>(c));
}

// Reads `fd` until what was read contains `expected`, the far end closes, or
// `limit` passes; returns what was read.
inline std::string readFdUntil(int fd, std::string_view expected,
                               std::chrono::milliseconds limit = 5000ms) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (got.find(expected) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[512];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

// True when the far end of `fd` closes within `limit` (reading and dropping data).
inline bool closedByPeer(int fd, std::chrono::milliseconds limit = 5000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char buffer[512];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return true;
    }
}

inline void writeFd(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// A TCP listener on 127.0.0.1 at a port the system picks.
class LoopbackListener {
  public:
    LoopbackListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 4);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        listenPort_ = ntohs(address.sin_port);
    }
    ~LoopbackListener() {
        if (fd_ >= 0) ::close(fd_);
    }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int port() const { return listenPort_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(listenPort_); }

    // The next connection, or -1 when none comes within `limit`.
    int accept(std::chrono::milliseconds limit = 5000ms) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(limit.count())) <= 0) return -1;
        return ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    }
    // Stops listening: connections to the port are refused from now on.
    void stop() {
        ::close(fd_);
        fd_ = -1;
    }
    // Listens on the same port again after stop().
    void listenAgain() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(listenPort_));
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 4);
    }

  private:
    int fd_ = -1;
    int listenPort_ = 0;
};

// Closes a descriptor when it goes out of scope.
struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace vantrell::testing_support
