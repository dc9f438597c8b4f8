// TCP helpers the network lines share: reading a "host:port" address and
// connecting without blocking, so that a dial can be abandoned.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct addrinfo;

namespace vantrell {

struct HostPort {
    std::string host;
    std::uint16_t port = 0;

    friend bool operator==(const HostPort&, const HostPort&) = default;
};

// Reads "host", "host:port", "[v6 address]" or "[v6 address]:port"; a missing port
// is `defaultPort`. None for an empty host or a port that is not 1..65535.
std::optional<HostPort> parseHostPort(std::string_view text, std::uint16_t defaultPort);

// One connection attempt, trying each address the name resolves to in turn.
class TcpConnector {
  public:
    enum class State { Idle, Connecting, Connected, Failed };

    TcpConnector() = default;
    ~TcpConnector();
    TcpConnector(const TcpConnector&) = delete;
    TcpConnector& operator=(const TcpConnector&) = delete;

    // Resolves the name (this may wait for the resolver) and starts connecting.
    State start(const HostPort& address);
    // The socket to wait on for POLLOUT while Connecting.
    int descriptor() const { return fd_; }
    // After the socket became writable: finished, failed, or on to the next address.
    State step();
    // The connected socket, now the caller's.
    int takeSocket();
    // Abandons the attempt.
    void cancel();
    State state() const { return current_; }
    // After a failure, why: the name that cannot be found, or the last address
    // tried and the system's reason ("127.0.0.1:5000: Connection refused").
    const std::string& failure() const { return lastFailure_; }

  private:
    State tryAddresses();
    // Notes why the address being tried failed.
    void noteFailure(int error);

    addrinfo* addresses_ = nullptr;
    addrinfo* next_ = nullptr;
    int fd_ = -1;
    State current_ = State::Idle;
    std::string tryingAddress_;  // the address being tried, as numbers
    std::string lastFailure_;
};

// An address the resolver gave, as numbers: "127.0.0.1:5000", "[::1]:5000".
std::string numericAddress(const addrinfo& address);

}  // namespace vantrell
