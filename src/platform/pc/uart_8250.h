// One emulated 8250 UART: its registers as the program sees them at base+0..7,
// the line behind it, and the receiver that takes bytes from the line no faster
// than the rate in the divisor latch. A received byte raises the interrupt line
// when IER enables it and OUT2 gates it onto the bus.
//
// With a receiving thread (the normal case) that thread plays the hardware: it
// takes bytes from the line and runs the interrupt handlers. Without one a test
// hands bytes in with receive() and the handlers run on its own thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/line/serial_line.h"
#include "platform/pc/uart_clock.h"

namespace vantrell {

// What a UART needs of the machine it sits in.
class UartHost {
  public:
    virtual ~UartHost() = default;
    // The interrupt line `irq` rose.
    virtual void requestInterrupt(int irq_) = 0;
    // Runs the handlers of every interrupt that may go to the processor now.
    virtual void deliverInterrupts() = 0;
};

// The time one character of this format takes on the line.
std::chrono::nanoseconds characterTime(std::uint16_t divisor, std::uint8_t lineControl);
// The format the divisor and line-control byte stand for.
LineSettings lineSettingsFor(std::uint16_t divisor, std::uint8_t lineControl);

class Uart8250 {
  public:
    Uart8250(UartHost& host_, int irq_, HardwareClock& clock_, std::unique_ptr<SerialLine> line,
             bool receivingThread);
    ~Uart8250();
    Uart8250(const Uart8250&) = delete;
    Uart8250& operator=(const Uart8250&) = delete;

    // Register access at base + offset (0..7).
    std::uint8_t read(int offset);
    void write(int offset, std::uint8_t value);

    // Without a receiving thread: `value` arrives from the line now.
    void receive(std::uint8_t value);

    // Something outside the UART (the interrupt controller) changed: look again
    // for interrupts to deliver.
    void interruptsChanged();

    // Drops DTR: stops the receiver and closes the line.
    void powerOff();

    // Views for tests and tools.
    std::uint16_t divisor() const;
    std::uint8_t lineControl() const;
    std::uint8_t modemControl() const;
    LineSettings lineSettings() const;

  private:
    // Those marked "locked" expect the mutex held.
    // Recomputes the interrupt output and requests the IRQ when it rose (locked).
    bool updateInterruptLine();
    // Puts a written byte into the transmit holding register (locked).
    void transmit(std::uint8_t value);
    // Hands the held byte to the line once the last one has gone (locked).
    void flushTransmitter();
    // Tells an open line the format the registers now hold, if it changed.
    void configureLine();
    // Starts and stops the receiving thread; stopping waits for it.
    void startReceiver();
    void stopReceiver();
    // The receiving thread: takes bytes from the line at the line's rate.
    void receiverLoop();
    // Whether the receiver may take the next byte from the line (locked).
    bool canTakeByte() const;
    // Puts a received byte into the receive buffer register (locked).
    void latch(std::uint8_t value);
    // The modem-status register, with its change bits, which the read clears.
    std::uint8_t readModemStatus();

    UartHost& host_;
    const int irq_;
    HardwareClock& clock_;
    std::unique_ptr<SerialLine> serialLine_;
    const bool ownThread_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;

    // Registers.
    std::uint8_t rbr_ = 0;
    std::uint8_t ier_ = 0;
    std::uint8_t lcr_ = 0;
    std::uint8_t mcr_ = 0;
    std::uint8_t lsr_ = 0;
    std::uint8_t msrLines_ = 0;  // the status bits (upper half) seen at the last MSR read
    std::uint8_t msrDeltas_ = 0;
    std::uint8_t scratch_ = 0;
    std::uint16_t latchDivisor_ = 12;

    bool interruptLineHigh_ = false;
    bool lineOpen_ = false;
    LineSettings appliedSettings_;

    // The transmitter: a byte waiting for room in the line, and when the last one
    // written has left the shift register.
    bool transmitPending_ = false;
    std::uint8_t pendingByte_ = 0;
    HardwareClock::Time transmitterBusyUntil_{};

    // The receiver.
    HardwareClock::Time nextByteAt_{};
    std::thread receiver_;
    bool stopping_ = false;
    bool kicked_ = false;
};

}  // namespace vantrell
