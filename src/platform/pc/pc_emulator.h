// The parts of a DOS PC the serial driver talks to: an 8250 UART at each of the
// COM1..COM3 addresses, the master 8259 at ports 0x20/0x21 and the interrupt
// vector table. A UART's interrupt reaches the processor through its IRQ line
// on the 8259; the processor then runs the routine the vector points at with
// interrupts disabled: handlers never nest and never run side by side.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/line/serial_line.h"
#include "platform/pc/interrupt_vectors.h"
#include "platform/pc/pic_8259.h"
#include "platform/pc/uart_8250.h"
#include "platform/pc/uart_clock.h"
#include "serial/port_io.h"

namespace vantrell {

struct PcOptions {
    // Each UART takes bytes from its line on a thread of its own, which also runs
    // the interrupt handlers. Without: see EmulatedPc::receiveByte().
    bool receivingThreads = true;
    // The clock the UARTs keep time by; null for the real one.
    HardwareClock* clock = nullptr;
};

class EmulatedPc : public PortIo, public UartHost {
  public:
    // The lines plugged into COM1, COM2 and COM3 (null: nothing plugged in).
    explicit EmulatedPc(std::array<std::unique_ptr<SerialLine>, 3> lines = {},
                        PcOptions options = {});
    EmulatedPc(std::array<std::unique_ptr<SerialLine>, 3> lines, bool receivingThreads)
        : EmulatedPc(std::move(lines), PcOptions{receivingThreads, nullptr}) {}
    // Drops every port's DTR: lines closed, devices restored.
    ~EmulatedPc() override;

    std::uint8_t inb(std::uint16_t port) override;
    void outb(std::uint16_t port, std::uint8_t value) override;
    FarPointer getInterruptVector(std::uint8_t number) override;
    void setInterruptVector(std::uint8_t number, FarPointer address) override;
    FarPointer declareInterruptHandler(InterruptRoutine routine, void* context) override;

    // Without receiving threads: a byte reaches COM `com` (0..2) from its line now,
    // and any interrupt it raises is handled before this returns.
    void receiveByte(int com, std::uint8_t value);

    Uart8250& uart(int com) { return *uarts_[com]; }
    std::uint8_t interruptMask();
    std::uint8_t interruptsInService();

    // The UARTs' side of the machine.
    void requestInterrupt(int irq) override;
    void deliverInterrupts() override;

  private:
    // The UART whose registers include `port`, and the register's offset.
    Uart8250* uartAt(std::uint16_t port, int& offset);

    RealHardwareClock realClock_;
    std::mutex picMutex_;  // guards the controller and the vector table
    Pic8259 pic_;
    InterruptVectorTable vectors_;
    std::mutex processor_;  // held while a handler runs: interrupts disabled
    std::atomic<std::thread::id> handlerThread_{};
    std::array<std::unique_ptr<Uart8250>, 3> uarts_;
};

}  // namespace vantrell
