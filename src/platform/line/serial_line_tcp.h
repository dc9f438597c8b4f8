// A raw TCP connection behind the port ("tcp:HOST:PORT"): the peer plays the
// modem, so every byte passes unchanged. Raising DTR connects, dropping it
// hangs up.
#pragma once

#include "platform/line/serial_line_pumped.h"
#include "platform/line/serial_line_socket.h"

namespace vantrell {

class TcpLine : public PumpedLine {
  public:
    explicit TcpLine(HostPort peer);
    ~TcpLine() override;

    const HostPort& peer() const { return address; }

  protected:
    void openDevice(const LineSettings& settings) override;
    void closeDevice() override;
    void serve() override;

  private:
    HostPort address;
    int socketFd = -1;  // set by the worker, closed once it has stopped
};

}  // namespace vantrell
