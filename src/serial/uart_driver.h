// The interrupt-driven UART driver: programs an 8250 on COM1..COM3, takes every
// received byte in the port's interrupt handler into a 4096-byte ring, hands the
// bytes out to the main flow by polling, and writes bytes by polling the
// transmitter. Optional receive flow control (RTS, or XOFF/XON) asks the peer to
// pause while the ring is nearly full.
//
// Two flows share a port's state: the main flow (openPort, closePort,
// charWaiting, readChar, writeChar) and the receive interrupt handler. There are
// no locks: the handler is the only writer of receiveHead, readChar the only
// writer of receiveTail.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "serial/port_io.h"
#include "serial/serial_types.h"

namespace vantrell {

constexpr int receiveRingSize = 4096;
constexpr int throttleThreshold = 256;  // free space below this stops the peer
constexpr int resumeThreshold = 1024;   // free space above this lets it go on

// The interrupt vector a port's handler replaced.
struct SavedVector {
    std::uint16_t offset = 0;
    std::uint16_t segment = 0;
    std::uint8_t number = 0;
};

struct SerialPortState {
    std::array<std::uint8_t, receiveRingSize> receiveRing{};
    std::atomic<std::uint16_t> receiveHead{0};  // written by the interrupt handler only
    std::atomic<std::uint16_t> receiveTail{0};  // written by readChar only
    FlowControl portFlowControl = NoFlowControl;
    std::atomic<bool> receiveThrottled{false};  // set by the handler, cleared by readChar
    SavedVector savedVector;

    // Kept by the handler: bytes that found the ring full and were dropped, and
    // the last XON or XOFF the peer sent in software flow control (0 for none).
    std::atomic<std::uint32_t> droppedBytes{0};
    std::atomic<std::uint8_t> peerFlowChar{0};
};

// The driver's state for all three ports. The handlers receive a pointer to it,
// so it must stay where it is while a port is open.
struct SerialState {
    PortIo* io = nullptr;
    std::array<SerialPortState, serialPortCount> ports;
};

// Programs the UART, installs the port's handler and enables its interrupt; the
// port's ring starts empty.
void openPort(SerialState& serial, SerialPortId port, BaudIndex baud, Parity parity,
              DataBits dataBits, StopBits stopBits, FlowControl flow);

// Disables the port's interrupt, drops DTR, RTS and OUT2 and puts the old vector back.
void closePort(SerialState& serial, SerialPortId port);

// True when at least one received byte is unread. Does not wait.
bool charWaiting(SerialState& serial, SerialPortId port);

// Returns the next received byte, waiting while the ring is empty; releases the
// peer once the ring has drained far enough.
std::uint8_t readChar(SerialState& serial, SerialPortId port);

// Waits until the transmit holding register is empty, then writes the byte.
void writeChar(SerialState& serial, SerialPortId port, std::uint8_t value);

// Whether the modem reports a carrier: DCD (bit 7) of the port's modem status
// register. Reading the register also clears its change bits.
bool carrierDetected(SerialState& serial, SerialPortId port);

// Stores the byte the port's UART received in the ring (entered only through the
// port's interrupt vector) and acknowledges the interrupt.
void receiveInterruptHandler(SerialState& serial, SerialPortId port);

// Unread bytes in a port's ring.
int unreadCount(const SerialPortState& state);

}  // namespace vantrell
