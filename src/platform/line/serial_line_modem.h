// The built-in modem behind the port: Hayes commands from the program, and once
// a dial has connected, a telnet client's conversation with the far end over
// TCP. DTR up switches it on, DTR down hangs up.
#pragma once

#include <atomic>
#include <vector>

#include "platform/line/modem_hayes.h"
#include "platform/line/serial_line_pumped.h"
#include "platform/line/serial_line_socket.h"

namespace vantrell {

class ModemLine : public PumpedLine {
  public:
    explicit ModemLine(ModemOptions options = {});
    ~ModemLine() override;

  protected:
    void openDevice(const LineSettings& settings) override;
    void closeDevice() override;
    void configureDevice(const LineSettings& settings) override;
    void serve() override;

  private:
    // Carries out what the modem asked for: answers, bytes for the far end,
    // hang-ups and dials.
    void carryOut(HayesModem::Time now);
    // Closes the call or abandons the dial in progress.
    void dropConnection();
    // Carrier follows the call.
    void updateStatus();

    HayesModem modem_;
    std::atomic<int> rate_{9600};
    TcpConnector connector_;
    int socketFd_ = -1;
    std::vector<std::uint8_t> outgoing_;  // for the far end, not yet sent
    std::size_t outgoingSent_ = 0;
};

}  // namespace vantrell
