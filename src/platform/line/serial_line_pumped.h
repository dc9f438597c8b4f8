// The common frame of the lines that talk to the system (a tty device, a TCP
// peer, the built-in modem): while the line is open a worker thread of its own
// moves bytes between the far end and two small queues. The UART takes from the
// one toward it; what does not fit there waits in the kernel's buffers, because
// the worker reads from the far end only while that queue has room.
#pragma once

#include <poll.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/line/serial_line.h"

namespace vantrell {

class PumpedLine : public SerialLine {
  public:
    PumpedLine();
    ~PumpedLine() override;
    PumpedLine(const PumpedLine&) = delete;
    PumpedLine& operator=(const PumpedLine&) = delete;

    void open(const LineSettings& settings) final;
    void close() final;
    void configure(const LineSettings& settings) final;
    void setRts(bool on) final;
    bool send(std::uint8_t value) final;
    std::optional<std::uint8_t> receive(std::chrono::milliseconds maxWait) final;
    void wake() final;
    LineStatus status() final;

    static constexpr std::size_t towardUartCapacity = 256;
    static constexpr std::size_t fromUartCapacity = 4096;

  protected:
    // Run by open() before the worker starts and by close() after it has stopped.
    virtual void openDevice(const LineSettings& settings) = 0;
    virtual void closeDevice() = 0;
    // Run on the caller's thread while the line is open.
    virtual void configureDevice(const LineSettings&) {}
    virtual void rtsChanged(bool) {}
    // Run by status() on the caller's thread: a device whose modem inputs change
    // without a byte moving (a carrier dropping) reads them again here.
    virtual void refreshStatus() {}
    // The worker: runs until stopRequested().
    virtual void serve() = 0;

    // For the worker.
    bool stopRequested() const;
    // poll() on `fds` and on the line's own wake-up; false once the line is closing.
    bool pollWithWake(std::vector<pollfd>& fds, int timeoutMs);
    std::size_t roomTowardUart() const;
    // Queues bytes for the UART, beyond the capacity if need be (a modem's answer).
    void deliverToUart(const std::uint8_t* data, std::size_t size);
    // Takes up to `max` bytes the UART sent.
    std::size_t takeFromUart(std::uint8_t* buffer, std::size_t max);
    // Of the bytes the UART sent and nobody has taken: how many there are, and how
    // many up to and including the first carriage return (0 when none has come).
    std::size_t waitingFromUart() const;
    std::size_t firstLineFromUart() const;
    void setStatus(const LineStatus& status);
    // Moves bytes both ways between the queues and `fd` until the line closes;
    // `socket` chooses send() (never raising SIGPIPE) over write(). With
    // `untilFarEndGoes` it also returns once the far end has gone (true then).
    bool pumpDescriptor(int fd, bool socket, bool untilFarEndGoes = false);

  private:
    // Wakes the worker out of its poll.
    void signalWorker();

    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::uint8_t> towardUart_;
    std::deque<std::uint8_t> fromUart_;
    LineStatus lineStatus_;
    // How many of the bytes toward the UART came before the carrier dropped and
    // have not yet gone past it: status() shows the carrier until none is left.
    std::size_t carrierHeldFor_ = 0;
    // receive() handed a byte out, and the UART has not asked for the next yet.
    bool handedOut_ = false;
    bool opened_ = false;
    bool stopping_ = false;
    bool receiveWoken_ = false;
    int wakeFd_ = -1;
    std::thread worker_;
};

}  // namespace vantrell
