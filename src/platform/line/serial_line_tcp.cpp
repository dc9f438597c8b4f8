#include "platform/line/serial_line_tcp.h"

#include <unistd.h>

#include <vector>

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
    : address(std::move(peer)), setting(addressText(address)), options(lineOptions) {}

TcpLine::TcpLine(std::string given, std::string why, TcpLineOptions lineOptions)
    : setting(std::move(given)), problem(std::move(why)), options(lineOptions) {}

TcpLine::~TcpLine() {
    close();
}

void TcpLine::openDevice(const LineSettings&) {
    setStatus(LineStatus{true, true, false, false});
}

void TcpLine::closeDevice() {
    if (socketFd >= 0) ::close(socketFd);
    socketFd = -1;
}

bool TcpLine::connectOnce(int& fd, std::string& failure) {
    fd = -1;
    if (!problem.empty()) {
        failure = problem;
        return true;
    }
    TcpConnector connector;
    TcpConnector::State state = connector.start(address);
    const Clock::time_point giveUp = Clock::now() + options.connectLimit;
    std::vector<pollfd> fds;
    while (state == TcpConnector::State::Connecting) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(giveUp - Clock::now());
        if (left.count() <= 0) {
            failure = "no answer from " + setting + " within " +
                      std::to_string(options.connectLimit.count() / 1000) + " s";
            return true;
        }
        fds.assign(1, pollfd{connector.descriptor(), POLLOUT, 0});
        if (!pollWithWake(fds, static_cast<int>(left.count()))) return false;
        if (fds[0].revents) state = connector.step();
    }
    if (state == TcpConnector::State::Connected) {
        fd = connector.takeSocket();
    } else {
        failure = connector.failure();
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
        if (dialled) answer("Connecting to " + setting + "...");
        int fd = -1;
        std::string failure;
        if (!connectOnce(fd, failure)) return;
        if (fd >= 0) {
            socketFd = fd;
            setStatus(LineStatus{true, true, false, true});
            // What the program sent meanwhile, its dial first, goes to the peer.
            if (!pumpDescriptor(socketFd, true, true)) return;
            ::close(socketFd);
            socketFd = -1;
            setStatus(LineStatus{true, true, false, false});
            dialled = false;
            // A hung-up line forgets what the program was sending.
            std::uint8_t scrap[256];
            while (takeFromUart(scrap, sizeof scrap) > 0) {
            }
        } else if (dialled) {
            if (!waitUntil(started + options.busyDelay)) return;
            dropDial();
            answer("No connection: " + failure);
            answer("BUSY");
        }
        if (!awaitDial()) return;
        dialled = true;
    }
}

}  // namespace vantrell
