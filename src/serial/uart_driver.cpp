#include "serial/uart_driver.h"

#include "serial/uart_tables.h"

namespace vantrell {
namespace {

// The modem status register sits six ports above the UART's base; DCD is its top bit.
constexpr std::uint16_t modemStatusOffset = 6;
constexpr std::uint8_t msrCarrierDetect = 0x80;

// Burns `steps` turns of an empty counting loop, as the DOS driver waits.
void idleSteps(int steps) {
    volatile int sink = 0;
    for (int i = 0; i < steps; ++i) sink = i;
    (void)sink;
}

// Free space in the ring for the given indices: an empty ring has 4096.
int freeSpace(int head, int tail) {
    return head >= tail ? tail - head + receiveRingSize : tail - head;
}

std::uint16_t nextIndex(std::uint16_t index) {
    return static_cast<std::uint16_t>((index + 1) % receiveRingSize);
}

// Keeps the vector `number` points at in `saved` and points it at `handler`.
void installHandler(PortIo& io, std::uint8_t number, FarPointer handler, SavedVector& saved) {
    const FarPointer old = io.getInterruptVector(number);
    saved.offset = old.offset;
    saved.segment = old.segment;
    saved.number = number;
    io.setInterruptVector(number, handler);
}

// Points the vector recorded in `saved` back where it pointed before.
void restoreHandler(PortIo& io, const SavedVector& saved) {
    io.setInterruptVector(saved.number, FarPointer{saved.segment, saved.offset});
}

// The three interrupt entry points: one per port, as the hardware vectors them.
void receiveInterruptCom1(void* serial) {
    receiveInterruptHandler(*static_cast<SerialState*>(serial), Com1);
}
void receiveInterruptCom2(void* serial) {
    receiveInterruptHandler(*static_cast<SerialState*>(serial), Com2);
}
void receiveInterruptCom3(void* serial) {
    receiveInterruptHandler(*static_cast<SerialState*>(serial), Com3);
}
constexpr std::array<InterruptRoutine, 3> receiveInterruptEntry{
    receiveInterruptCom1, receiveInterruptCom2, receiveInterruptCom3};

}  // namespace

int unreadCount(const SerialPortState& state) {
    const int head = state.receiveHead.load(std::memory_order_acquire);
    const int tail = state.receiveTail.load(std::memory_order_acquire);
    return receiveRingSize - freeSpace(head, tail);
}

void openPort(SerialState& serial, SerialPortId port, BaudIndex baud, Parity parity,
              DataBits dataBits, StopBits stopBits, FlowControl flow) {
    PortIo& io = *serial.io;
    SerialPortState& state = serial.ports[port];
    const UartPorts& uart = uartPortTable[port];
    const PortInterrupt& line = portInterruptTable[port];

    // The ring is made empty before the port can interrupt, so that a byte
    // arriving at once is kept and the handler is the only one to move the head.
    state.receiveHead.store(0, std::memory_order_relaxed);
    state.receiveTail.store(0, std::memory_order_relaxed);
    state.portFlowControl = flow;
    state.receiveThrottled.store(false);
    state.droppedBytes.store(0);
    state.peerFlowChar.store(0);

    installHandler(io, line.vector,
                   io.declareInterruptHandler(receiveInterruptEntry[port], &serial),
                   state.savedVector);
    io.outb(picMaskPort, static_cast<std::uint8_t>(io.inb(picMaskPort) & ~line.maskBit));

    const std::uint16_t divisor = baudDivisors[baud];
    io.outb(uart.lineControl, lcrDivisorLatch);
    io.outb(uart.divisorHigh, static_cast<std::uint8_t>(divisor >> 8));
    io.outb(uart.divisorLow, static_cast<std::uint8_t>(divisor & 0xFF));
    io.outb(uart.lineControl, parityBits[parity] | dataBitsBits[dataBits] | stopBitsBits[stopBits]);
    io.outb(uart.interruptEnable, ierReceivedData);
    io.outb(uart.modemControl, mcrDtr | mcrRts | mcrOut2);
}

void closePort(SerialState& serial, SerialPortId port) {
    PortIo& io = *serial.io;
    const UartPorts& uart = uartPortTable[port];

    // COM3 shares IRQ4 with COM1, so closing it leaves the mask alone.
    if (port != Com3) {
        const std::uint8_t maskBit = portInterruptTable[port].maskBit;
        io.outb(picMaskPort, static_cast<std::uint8_t>(io.inb(picMaskPort) | maskBit));
    }
    io.outb(uart.lineControl,
            static_cast<std::uint8_t>(io.inb(uart.lineControl) & ~lcrDivisorLatch));
    io.outb(uart.interruptEnable, 0);
    io.outb(uart.modemControl, 0);
    restoreHandler(io, serial.ports[port].savedVector);
}

bool charWaiting(SerialState& serial, SerialPortId port) {
    const SerialPortState& state = serial.ports[port];
    return state.receiveHead.load(std::memory_order_acquire) !=
           state.receiveTail.load(std::memory_order_relaxed);
}

std::uint8_t readChar(SerialState& serial, SerialPortId port) {
    SerialPortState& state = serial.ports[port];
    const std::uint16_t tail = state.receiveTail.load(std::memory_order_relaxed);
    while (state.receiveHead.load(std::memory_order_acquire) == tail) idleSteps(1000);

    const std::uint8_t value = state.receiveRing[tail];
    const std::uint16_t newTail = nextIndex(tail);
    state.receiveTail.store(newTail, std::memory_order_release);

    if (state.portFlowControl != NoFlowControl && state.receiveThrottled.load()) {
        const int head = state.receiveHead.load(std::memory_order_acquire);
        if (freeSpace(head, newTail) > resumeThreshold) {
            // The flag goes down before the peer is let go: a handler that runs
            // once bytes flow again must be free to stop the peer anew.
            state.receiveThrottled.store(false);
            if (state.portFlowControl == HardwareFlowControl) {
                PortIo& io = *serial.io;
                const std::uint16_t mcr = uartPortTable[port].modemControl;
                io.outb(mcr, io.inb(mcr) | mcrRts);
            } else {
                writeChar(serial, port, xonChar);
            }
        }
    }
    return value;
}

void writeChar(SerialState& serial, SerialPortId port, std::uint8_t value) {
    PortIo& io = *serial.io;
    const UartPorts& uart = uartPortTable[port];
    while ((io.inb(uart.lineStatus) & lsrTransmitterEmpty) == 0) idleSteps(100);
    io.outb(uart.transmitHolding, value);
}

bool carrierDetected(SerialState& serial, SerialPortId port) {
    const std::uint16_t msr = uartPortTable[port].base + modemStatusOffset;
    return (serial.io->inb(msr) & msrCarrierDetect) != 0;
}

void receiveInterruptHandler(SerialState& serial, SerialPortId port) {
    PortIo& io = *serial.io;
    SerialPortState& state = serial.ports[port];
    const UartPorts& uart = uartPortTable[port];

    const std::uint8_t value = io.inb(uart.receiveBuffer);
    const std::uint16_t head = state.receiveHead.load(std::memory_order_relaxed);
    const std::uint16_t tail = state.receiveTail.load(std::memory_order_acquire);
    const std::uint16_t newHead = nextIndex(head);

    if (newHead == tail) {
        // The ring is full: this byte is lost, what the ring holds is kept.
        state.droppedBytes.fetch_add(1, std::memory_order_relaxed);
    } else {
        state.receiveRing[head] = value;
        if (state.portFlowControl == NoFlowControl) {
            state.receiveHead.store(newHead, std::memory_order_release);
        } else {
            if (state.portFlowControl == SoftwareFlowControl &&
                (value == xonChar || value == xoffChar)) {
                state.peerFlowChar.store(value, std::memory_order_relaxed);
            }
            state.receiveHead.store(newHead, std::memory_order_release);
            const int currentTail = state.receiveTail.load(std::memory_order_acquire);
            if (!state.receiveThrottled.load() &&
                freeSpace(newHead, currentTail) < throttleThreshold) {
                if (state.portFlowControl == HardwareFlowControl) {
                    io.outb(uart.modemControl,
                            static_cast<std::uint8_t>(io.inb(uart.modemControl) & ~mcrRts));
                } else {
                    writeChar(serial, port, xoffChar);
                }
                state.receiveThrottled.store(true);
            }
        }
    }
    io.outb(picCommandPort, picNonSpecificEoi);
}

}  // namespace vantrell
