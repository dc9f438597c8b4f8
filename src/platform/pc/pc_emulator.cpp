/*
 * Routes port accesses to three UARTs or the interrupt controller, and runs the routines that
 * interrupts lead to. A UART first requests its IRQ, then asks for delivery, which takes requests
 * from the controller one by one until none may go. One mutex guards the controller and vectors
 * for short moments; another is held for the whole of a delivery.
 */
#include "platform/pc/pc_emulator.h"

namespace vantrell {
namespace {

constexpr std::array<std::uint16_t, 3> uartBase{0x3F8, 0x2F8, 0x3E8};
constexpr std::array<int, 3> uartIrq{4, 3, 4};
constexpr std::uint8_t firstIrqVector = 0x08;

}  // namespace

EmulatedPc::EmulatedPc(std::array<std::unique_ptr<SerialLine>, 3> lines, PcOptions options) {
    HardwareClock& clock = options.clock ? *options.clock : realClock_;
    for (int com = 0; com < 3; ++com) {
        uarts_[com] = std::make_unique<Uart8250>(*this, uartIrq[com], clock, std::move(lines[com]),
                                                 options.receivingThreads);
    }
}

EmulatedPc::~EmulatedPc() {
    // A handler on one receiver's thread may touch another UART's ports, so all receivers stop
    // while all three UARTs still exist.
    for (auto& uart : uarts_) uart->powerOff();
}

Uart8250* EmulatedPc::uartAt(std::uint16_t port, int& offset) {
    for (int com = 0; com < 3; ++com) {
        if (port >= uartBase[com] && port < uartBase[com] + 8) {
            // Port 0x2FB, for example, is offset 3 of the second UART.
            offset = port - uartBase[com];
            return uarts_[com].get();
        }
    }
    return nullptr;
}

std::uint8_t EmulatedPc::inb(std::uint16_t port) {
    int offset = 0;
    if (Uart8250* uart = uartAt(port, offset)) return uart->read(offset);
    if (port == 0x20 || port == 0x21) {
        std::lock_guard lock(picMutex_);
        return pic_.read(port);
    }
    return 0xFF;  // nothing answers on the bus
}

void EmulatedPc::outb(std::uint16_t port, std::uint8_t value) {
    int offset = 0;
    if (Uart8250* uart = uartAt(port, offset)) {
        uart->write(offset, value);
        return;
    }
    if (port == 0x20 || port == 0x21) {
        {
            std::lock_guard lock(picMutex_);
            pic_.write(port, value);
        }
        // An unmasked or acknowledged line may let a waiting interrupt through;
        // a handler's own end-of-interrupt is looked after when it returns.
        if (handlerThread_.load() != std::this_thread::get_id()) {
            for (auto& uart : uarts_) uart->interruptsChanged();
        }
    }
}

FarPointer EmulatedPc::getInterruptVector(std::uint8_t number) {
    std::lock_guard lock(picMutex_);
    return vectors_.get(number);
}

void EmulatedPc::setInterruptVector(std::uint8_t number, FarPointer address) {
    std::lock_guard lock(picMutex_);
    vectors_.set(number, address);
}

FarPointer EmulatedPc::declareInterruptHandler(InterruptRoutine routine, void* context) {
    std::lock_guard lock(picMutex_);
    return vectors_.declare(routine, context);
}

void EmulatedPc::receiveByte(int com, std::uint8_t value) {
    uarts_[com]->receive(value);
}

std::uint8_t EmulatedPc::interruptMask() {
    std::lock_guard lock(picMutex_);
    return pic_.mask();
}

std::uint8_t EmulatedPc::interruptsInService() {
    std::lock_guard lock(picMutex_);
    return pic_.inService();
}

void EmulatedPc::requestInterrupt(int irq) {
    std::lock_guard lock(picMutex_);
    // The calling UART holds its own mutex here, so code that holds picMutex_ must not call into a
    // UART.
    pic_.request(irq);
}

void EmulatedPc::deliverInterrupts() {
    // Inside a handler interrupts are disabled: what is pending waits for its return.
    if (handlerThread_.load() == std::this_thread::get_id()) return;
    // Locking this twice on one thread would deadlock, hence the test above comes first.
    std::lock_guard cpu(processor_);
    handlerThread_.store(std::this_thread::get_id());
    for (;;) {
        std::optional<InterruptVectorTable::Target> target;
        {
            std::lock_guard lock(picMutex_);
            const int irq = pic_.acknowledge();
            if (irq < 0) break;
            // IRQ 4 looks up vector 0x0C.
            target = vectors_.target(static_cast<std::uint8_t>(firstIrqVector + irq));
            // The BIOS routine a vector points at by default just acknowledges.
            if (!target) pic_.write(0x20, 0x20);
        }
        // picMutex_ is free again here, because the routine uses the ports itself. Without an
        // end-of-interrupt from it, this IRQ and the lower priorities stay held off.
        if (target) target->routine(target->context);
    }
    // Cleared while processor_ is still held, so it cannot wipe out the next thread's id.
    handlerThread_.store(std::thread::id{});
}

}  // namespace vantrell
