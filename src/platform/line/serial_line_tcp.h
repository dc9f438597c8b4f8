// A raw TCP connection behind the port ("tcp:HOST:PORT"): the peer plays the
// modem, so every byte passes unchanged. Raising DTR connects, dropping it
// hangs up.
//
// While there is no connection (the peer refused it, or went away) the line
// answers as a modem would: each line the program sends is a dial, which tries
// to connect again. The line says where it is connecting to, and when that
// fails, why and then BUSY, so that the program dials again. Once connected, the
// dial itself goes on to the peer, which answers it.
#pragma once

#include <chrono>
#include <string>

#include "platform/line/serial_line_pumped.h"
#include "platform/line/serial_line_socket.h"

namespace vantrell {

struct TcpLineOptions {
    // The least time from a dial to its BUSY, as a modem needs to hear the tone.
    std::chrono::milliseconds busyDelay{2000};
    // How long a connection may take to be made before the dial is given up.
    std::chrono::milliseconds connectLimit{30000};
};

class TcpLine : public PumpedLine {
  public:
    explicit TcpLine(HostPort peer, TcpLineOptions options_ = {});
    // A setting that names no address it can use: every dial is answered with
    // the problem, and BUSY.
    TcpLine(std::string setting_, std::string problem_, TcpLineOptions options_ = {});
    ~TcpLine() override;

    const HostPort& peer() const { return address_; }

  protected:
    void openDevice(const LineSettings& settings) override;
    void closeDevice() override;
    void serve() override;

  private:
    using Clock = std::chrono::steady_clock;

    // One connection attempt, for at most the connect limit: the socket, or -1
    // with `error` saying why. False when the line is closing.
    bool connectOnce(int& fd, std::string* error);
    // Waits until the program has sent a whole line (a dial). False when the line
    // is closing.
    bool awaitDial();
    // Waits until `when`. False when the line is closing.
    bool waitUntil(Clock::time_point when);
    // Drops the program's line that was the failed dial.
    void dropDial();
    // Text from the line itself, as a modem's answers are: each line CR LF.
    void answer(const std::string& line);

    HostPort address_;
    std::string setting_;  // "tcp:HOST:PORT", as the person gives it
    std::string problem_;  // why the setting cannot be used; empty when it can
    TcpLineOptions options_;
    int socketFd_ = -1;  // set by the worker, closed once it has stopped
};

}  // namespace vantrell
