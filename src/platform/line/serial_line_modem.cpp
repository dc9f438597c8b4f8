/*
 * Connects the modem state machine to a UART and a TCP socket. serve() loops: it feeds the
 * program's bytes and the time to modem_, polls the connection attempt or the socket, and passes
 * the outcome back. After such events carryOut() performs what the modem asks for, so modem_
 * decides and this class does the I/O. Bytes for the far end wait in outgoing_, of which the first
 * outgoingSent_ are already sent.
 */
#include "platform/line/serial_line_modem.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace vantrell {
namespace {

using ModemClock = std::chrono::steady_clock;

// While this much waits for the far end, the program's bytes wait in the line.
constexpr std::size_t outgoingLimit = 65536;

}  // namespace

ModemLine::ModemLine(ModemOptions options) : modem_(options) {}

ModemLine::~ModemLine() {
    // Has to happen in this destructor: once it ends, the members are destroyed and virtual calls
    // no longer reach this class.
    close();
}

void ModemLine::openDevice(const LineSettings& settings) {
    rate_ = settings.baud;
    modem_.hangUp();
    updateStatus();
}

void ModemLine::closeDevice() {
    // Dropped directly, because hangUp() discards the modem's own hang-up request.
    dropConnection();
    modem_.hangUp();
}

void ModemLine::configureDevice(const LineSettings& settings) {
    // Reaches the modem at the next round of serve(), for use in later CONNECT messages.
    rate_ = settings.baud;
}

// Covers every stage of a call: an attempt under way, an open socket and unsent bytes. The -1
// tells later code that the socket is gone.
void ModemLine::dropConnection() {
    connector_.cancel();
    if (socketFd_ >= 0) ::close(socketFd_);
    socketFd_ = -1;
    outgoing_.clear();
    outgoingSent_ = 0;
}

void ModemLine::updateStatus() {
    const bool online = modem_.mode() == HayesModem::Mode::Online ||
                        modem_.mode() == HayesModem::Mode::OnlineCommand;
    // CTS and DSR stay on and ring stays off; carrier needs both an online modem and a socket.
    setStatus(LineStatus{true, true, false, online && socketFd_ >= 0});
}

// Repeats after a dial request, since an immediate outcome makes the modem produce more, such as
// CONNECT or a hang-up request.
void ModemLine::carryOut(HayesModem::Time now) {
    for (;;) {
        const std::vector<std::uint8_t> answer = modem_.takeToTerminal();
        deliverToUart(answer.data(), answer.size());
        const std::vector<std::uint8_t> remote = modem_.takeToRemote();
        if (socketFd_ >= 0) outgoing_.insert(outgoing_.end(), remote.begin(), remote.end());
        // Must come before the dial: "ATHDThost" leaves both requests at once, and dropping
        // afterwards would cancel the new attempt.
        if (modem_.takeHangUpRequest()) dropConnection();
        const std::optional<HostPort> target = modem_.takeDialRequest();
        if (!target) break;
        const TcpConnector::State state = connector_.start(*target);
        if (state == TcpConnector::State::Connected) {
            socketFd_ = connector_.takeSocket();
            modem_.dialResult(true, now);
        } else if (state == TcpConnector::State::Failed) {
            modem_.dialResult(false, now);
        }
    }
    updateStatus();
}

void ModemLine::serve() {
    std::vector<pollfd> fds;
    for (;;) {
        modem_.setRate(rate_);
        HayesModem::Time now = ModemClock::now();

        // The program's bytes, unless the far end is not keeping up.
        if (outgoing_.size() - outgoingSent_ < outgoingLimit) {
            std::uint8_t bytes[256];
            const std::size_t n = takeFromUart(bytes, sizeof bytes);
            for (std::size_t i = 0; i < n; ++i) {
                modem_.fromTerminal(bytes[i], now);
                // Done per byte, so that a hang-up or dial takes effect before the next byte is
                // interpreted.
                carryOut(now);
            }
        }
        modem_.tick(now);
        carryOut(now);

        fds.clear();
        const bool connecting = connector_.state() == TcpConnector::State::Connecting;
        if (connecting) fds.push_back(pollfd{connector_.descriptor(), POLLOUT, 0});
        if (socketFd_ >= 0) {
            short events = 0;
            // While the modem or the UART can't take data, it stays in the socket and TCP slows
            // the sender.
            if (modem_.readsRemote() && roomTowardUart() > 0) events |= POLLIN;
            if (outgoingSent_ < outgoing_.size()) events |= POLLOUT;
            // Without POLLIN an ended connection still shows as POLLHUP only
            // once the far end is gone for good; that is looked at when read.
            fds.push_back(pollfd{events ? socketFd_ : -1, events, 0});
        }
        int timeout = -1;
        if (const std::optional<HayesModem::Time> deadline = modem_.nextDeadline()) {
            // Rounded up, so that 0.4 ms left waits 1 ms instead of spinning with 0. A deadline
            // already past becomes 0, as a negative timeout would wait without limit.
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*deadline - now);
            timeout = static_cast<int>(std::max<long long>(0, wait.count()));
        }
        if (!pollWithWake(fds, timeout)) return;
        now = ModemClock::now();

        std::size_t index = 0;
        // Uses the value from before the poll, which matches the layout of fds: the connector's
        // entry, if present, comes first.
        if (connecting) {
            if (fds[index].revents) {
                const TcpConnector::State state = connector_.step();
                if (state == TcpConnector::State::Connected) {
                    socketFd_ = connector_.takeSocket();
                    modem_.dialResult(true, now);
                    carryOut(now);
                    continue;  // the socket is polled from the next round on
                } else if (state == TcpConnector::State::Failed) {
                    modem_.dialResult(false, now);
                    carryOut(now);
                }
            }
            ++index;
        }
        if (index >= fds.size() || socketFd_ < 0) continue;
        const short got = fds[index].revents;
        if ((fds[index].events & POLLIN) && (got & (POLLIN | POLLHUP | POLLERR))) {
            std::uint8_t buffer[256];
            const std::size_t room = roomTowardUart();
            // Reads no more than the UART has room for.
            const ssize_t n = ::recv(socketFd_, buffer, std::min(room, sizeof buffer), 0);
            if (n > 0) {
                modem_.fromRemote(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                dropConnection();
                modem_.remoteClosed();
            }
            carryOut(now);
        }
        // The read above may have dropped the connection, so the socket is checked again.
        if (socketFd_ >= 0 && (fds[index].events & POLLOUT) &&
            (got & (POLLOUT | POLLHUP | POLLERR))) {
            // MSG_NOSIGNAL turns a broken connection into an error return; otherwise SIGPIPE could
            // end the process.
            const ssize_t n = ::send(socketFd_, outgoing_.data() + outgoingSent_,
                                     outgoing_.size() - outgoingSent_, MSG_NOSIGNAL);
            if (n > 0) {
                // A send may be partial: after 300 of 1000 bytes the next one starts at offset
                // 300, and the buffer is emptied once all are out.
                outgoingSent_ += static_cast<std::size_t>(n);
                if (outgoingSent_ == outgoing_.size()) {
                    outgoing_.clear();
                    outgoingSent_ = 0;
                }
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                dropConnection();
                modem_.remoteClosed();
                carryOut(now);
            }
        }
    }
}

}  // namespace vantrell
