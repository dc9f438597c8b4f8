#include "platform/line/serial_line_tcp.h"

#include <unistd.h>

#include <vector>

#include "board/error_text.h"

namespace vantrell {
namespace {

// The setting that names the peer, as the person writes it.
std::string addressText(const HostPort& address) {
    const bool v6 = address.host.find(':') != std::string::npos;
    return "tcp:" + (v6 ? "[" + address.host + "]" : address.host) + ":" +
           std::to_string(address.port);
}

}  // namespace

TcpLine::TcpLine(HostPort peer, TcpLineOptions lineOptions)
    : address_(std::move(peer)), setting_(addressText(address_)), options_(lineOptions) {}

TcpLine::TcpLine(std::string given, std::string why, TcpLineOptions lineOptions)
    : setting_(std::move(given)), problem_(std::move(why)), options_(lineOptions) {}

TcpLine::~TcpLine() {
    close();
}

void TcpLine::openDevice(const LineSettings&) {
    setStatus(LineStatus{true, true, false, false});
}

void TcpLine::closeDevice() {
    if (socketFd_ >= 0) ::close(socketFd_);
    socketFd_ = -1;
}

bool TcpLine::connectOnce(int& fd, std::string* error) {
    fd = -1;
    if (!problem_.empty()) {
        setError(error, problem_);
        return true;
    }
    TcpConnector connector;
    TcpConnector::State state = connector.start(address_);
    const Clock::time_point giveUp = Clock::now() + options_.connectLimit;
    std::vector<pollfd> fds;
    while (state == TcpConnector::State::Connecting) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(giveUp - Clock::now());
        if (left.count() <= 0) {
            setError(error, "no answer from " + setting_ + " within " +
                                std::to_string(options_.connectLimit.count() / 1000) + " s");
            return true;
        }
        fds.assign(1, pollfd{connector.descriptor(), POLLOUT, 0});
        if (!pollWithWake(fds, static_cast<int>(left.count()))) return false;
        if (fds[0].revents) state = connector.step();
    }
    if (state == TcpConnector::State::Connected) {
        fd = connector.takeSocket();
    } else {
        setError(error, connector.failure());
    }
    return true;
}

bool TcpLine::awaitDial() {
    std::vector<pollfd> none;
    while (firstLineFromUart() == 0) {
        // A modem keeps no endless command line: a full queue without a line end
        // is thrown away, so that the program's sending never stalls.
        if (waitingFromUart() >= fromUartCapacity) {
            std::uint8_t scrap[256];
            while (takeFromUart(scrap, sizeof scrap) > 0) {
            }
        }
        if (!pollWithWake(none, -1)) return false;
    }
    return true;
}

bool TcpLine::waitUntil(Clock::time_point when) {
    std::vector<pollfd> none;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now());
        if (left.count() <= 0) return !stopRequested();
        if (!pollWithWake(none, static_cast<int>(left.count()))) return false;
    }
}

void TcpLine::dropDial() {
    std::size_t left = firstLineFromUart();
    std::uint8_t scrap[256];
    while (left > 0) {
        const std::size_t n = takeFromUart(scrap, std::min(left, sizeof scrap));
        if (n == 0) break;
        left -= n;
    }
}

void TcpLine::answer(const std::string& line) {
    const std::string text = "\r\n" + line + "\r\n";
    deliverToUart(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

void TcpLine::serve() {
    // The first connection is made as the line comes up, so that the peer hears
    // the program's first dial; later ones when the program dials again.
    bool dialled = false;
    for (;;) {
        const Clock::time_point started = Clock::now();
        if (dialled) answer("Connecting to " + setting_ + "...");
        int fd = -1;
        std::string failure;
        if (!connectOnce(fd, &failure)) return;
        if (fd >= 0) {
            socketFd_ = fd;
            setStatus(LineStatus{true, true, false, true});
            // What the program sent meanwhile, its dial first, goes to the peer.
            if (!pumpDescriptor(socketFd_, true, true)) return;
            ::close(socketFd_);
            socketFd_ = -1;
            setStatus(LineStatus{true, true, false, false});
            dialled = false;
            // A hung-up line forgets what the program was sending.
            std::uint8_t scrap[256];
            while (takeFromUart(scrap, sizeof scrap) > 0) {
            }
        } else if (dialled) {
            if (!waitUntil(started + options_.busyDelay)) return;
            dropDial();
            answer("No connection: " + failure);
            answer("BUSY");
        }
        if (!awaitDial()) return;
        dialled = true;
    }
}

}  // namespace vantrell
