#include "platform/line/serial_line_tcp.h"

#include <unistd.h>

namespace vantrell {

TcpLine::TcpLine(HostPort peer) : address(std::move(peer)) {}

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

void TcpLine::serve() {
    // What the program sends while the connection is being made waits in the line.
    TcpConnector connector;
    TcpConnector::State state = connector.start(address);
    std::vector<pollfd> fds;
    while (state == TcpConnector::State::Connecting) {
        fds.assign(1, pollfd{connector.descriptor(), POLLOUT, 0});
        if (!pollWithWake(fds, -1)) return;
        if (fds[0].revents) state = connector.step();
    }
    if (state == TcpConnector::State::Connected) {
        socketFd = connector.takeSocket();
        setStatus(LineStatus{true, true, false, true});
    }
    pumpDescriptor(socketFd, true);
}

}  // namespace vantrell
