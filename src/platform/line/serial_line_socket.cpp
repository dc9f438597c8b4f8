/*
 * Turns address text into a host and port, and carries a TCP connection through without blocking
 * in connect(). start() resolves the name and tries the addresses in order until one connects or
 * is under way. While the state is Connecting, the caller polls descriptor() for POLLOUT and then
 * calls step(), which settles that address or moves on to the next. It ends with takeSocket(),
 * which hands the descriptor over, or with cancel(), which releases everything.
 */
#include "platform/line/serial_line_socket.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace vantrell {

std::optional<HostPort> parseHostPort(std::string_view text, std::uint16_t defaultPort) {
    HostPort result;
    std::string_view portText;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        result.host = std::string(text.substr(1, close - 1));
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return std::nullopt;
            portText = rest.substr(1);
            if (portText.empty()) return std::nullopt;
        }
    } else {
        const std::size_t colon = text.rfind(':');
        // The first and last colon being the same means there is exactly one, so it separates the
        // port. "::1" has two and is taken whole as the host, with the default port.
        if (colon != std::string_view::npos && text.find(':') == colon) {
            result.host = std::string(text.substr(0, colon));
            portText = text.substr(colon + 1);
            if (portText.empty()) return std::nullopt;
        } else {
            result.host = std::string(text);  // a bare IPv6 address has several colons
        }
    }
    if (result.host.empty()) return std::nullopt;
    result.port = defaultPort;
    if (!portText.empty()) {
        unsigned value = 0;
        const auto [end, error] =
            std::from_chars(portText.data(), portText.data() + portText.size(), value);
        // from_chars() stops quietly at the first character that is no digit, so "80x" gives 80
        // and is caught only by the `end` check. Numbers too large for `unsigned` come back as an
        // error, and 65536 fails the range test.
        if (error != std::errc{} || end != portText.data() + portText.size() || value == 0 ||
            value > 65535) {
            return std::nullopt;
        }
        result.port = static_cast<std::uint16_t>(value);
    }
    return result;
}

TcpConnector::~TcpConnector() {
    cancel();
}

std::string numericAddress(const addrinfo& address) {
    char host[NI_MAXHOST];
    char port[NI_MAXSERV];
    if (::getnameinfo(address.ai_addr, address.ai_addrlen, host, sizeof host, port, sizeof port,
                      NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
        return "?";
    }
    const std::string h = host;
    return (h.find(':') != std::string::npos ? "[" + h + "]" : h) + ":" + port;
}

TcpConnector::State TcpConnector::start(const HostPort& address) {
    cancel();
    lastFailure_.clear();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    const std::string port = std::to_string(address.port);
    const int resolved = ::getaddrinfo(address.host.c_str(), port.c_str(), &hints, &addresses_);
    if (resolved != 0) {
        // After a failure getaddrinfo() promises nothing about the list pointer, and cancel()
        // would free whatever is left in it.
        addresses_ = nullptr;
        lastFailure_ = "cannot find " + address.host + ": " + ::gai_strerror(resolved);
        return current_ = State::Failed;
    }
    next_ = addresses_;
    return current_ = tryAddresses();
}

void TcpConnector::noteFailure(int error) {
    lastFailure_ = tryingAddress_ + ": " + std::strerror(error);
}

TcpConnector::State TcpConnector::tryAddresses() {
    while (next_) {
        const addrinfo* candidate = next_;
        // Moved on before the attempt, so that when step() finds this address has failed,
        // tryAddresses() resumes with the one after it. addresses_ keeps the head of the list for
        // freeing.
        next_ = next_->ai_next;
        tryingAddress_ = numericAddress(*candidate);
        fd_ = ::socket(candidate->ai_family, candidate->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                       candidate->ai_protocol);
        if (fd_ < 0) {
            noteFailure(errno);
            continue;
        }
        if (::connect(fd_, candidate->ai_addr, candidate->ai_addrlen) == 0) return State::Connected;
        if (errno == EINPROGRESS) return State::Connecting;
        // errno is used before close(), which may change it.
        noteFailure(errno);
        ::close(fd_);
        fd_ = -1;
    }
    return State::Failed;
}

TcpConnector::State TcpConnector::step() {
    if (current_ != State::Connecting) return current_;
    int error = 0;
    socklen_t length = sizeof error;
    // SO_ERROR holds the outcome of a non-blocking connect. It also reads 0 while the attempt is
    // still pending, so step() relies on the caller having seen the socket become ready.
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    if (error == EINPROGRESS || error == EALREADY) return current_;
    if (error == 0) return current_ = State::Connected;
    noteFailure(error);
    ::close(fd_);
    fd_ = -1;
    // The next address gets a new socket: if the first of two is refused, the state may still be
    // Connecting but descriptor() has changed, so the caller must ask for it before each poll.
    return current_ = tryAddresses();
}

int TcpConnector::takeSocket() {
    if (current_ != State::Connected) return -1;
    const int socket = fd_;
    // Gives up ownership, so neither cancel() nor the destructor closes the caller's socket. With
    // the state back at Idle, a second call returns -1.
    fd_ = -1;
    current_ = State::Idle;
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (addresses_) ::freeaddrinfo(addresses_);
    addresses_ = next_ = nullptr;
    return socket;
}

// Can be called in any state and repeatedly, as each resource is reset once released. The failure
// text is kept; start() clears it.
void TcpConnector::cancel() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (addresses_) ::freeaddrinfo(addresses_);
    addresses_ = next_ = nullptr;
    current_ = State::Idle;
}

}  // namespace vantrell
