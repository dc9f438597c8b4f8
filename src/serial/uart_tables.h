// The PC's serial hardware as the driver addresses it: the UART register ports of
// COM1 to COM3, their interrupt lines on the master 8259, the baud-rate divisors
// and the line-control bits.
#pragma once

#include <array>
#include <cstdint>

namespace vantrell {

struct UartPorts {
    std::uint16_t base;
    std::uint16_t divisorLow;       // with the divisor latch (LCR bit 0x80) on
    std::uint16_t divisorHigh;      // with the divisor latch on
    std::uint16_t transmitHolding;  // THR, written
    std::uint16_t receiveBuffer;    // RBR, read
    std::uint16_t interruptEnable;  // IER
    std::uint16_t lineControl;      // LCR
    std::uint16_t modemControl;     // MCR
    std::uint16_t lineStatus;       // LSR
};

constexpr std::array<UartPorts, 3> uartPortTable{{
    {0x3F8, 0x3F8, 0x3F9, 0x3F8, 0x3F8, 0x3F9, 0x3FB, 0x3FC, 0x3FD},
    {0x2F8, 0x2F8, 0x2F9, 0x2F8, 0x2F8, 0x2F9, 0x2FB, 0x2FC, 0x2FD},
    {0x3E8, 0x3E8, 0x3E9, 0x3E8, 0x3E8, 0x3E9, 0x3EB, 0x3EC, 0x3ED},
}};

struct PortInterrupt {
    std::uint8_t irq;
    std::uint8_t vector;
    std::uint8_t maskBit;  // in the 8259's mask register
};

// COM3 shares IRQ4 with COM1.
constexpr std::array<PortInterrupt, 3> portInterruptTable{{
    {4, 0x0C, 0x10},
    {3, 0x0B, 0x08},
    {4, 0x0C, 0x10},
}};

// The master 8259.
constexpr std::uint16_t picCommandPort = 0x20;
constexpr std::uint16_t picMaskPort = 0x21;
constexpr std::uint8_t picNonSpecificEoi = 0x20;

// 115200 / rate, truncated, for each BaudIndex.
constexpr std::array<std::uint16_t, 12> baudDivisors{1047, 768, 384, 192, 96, 48,
                                                     24,   12,  6,   3,   2,  1};

// Line-control bits for Parity 0..4, DataBits 0..3 and StopBits 0..1.
constexpr std::array<std::uint8_t, 5> parityBits{0x00, 0x08, 0x18, 0x28, 0x38};
constexpr std::array<std::uint8_t, 4> dataBitsBits{0x00, 0x01, 0x02, 0x03};
constexpr std::array<std::uint8_t, 2> stopBitsBits{0x00, 0x04};

// Register bits the driver uses.
constexpr std::uint8_t lcrDivisorLatch = 0x80;
constexpr std::uint8_t ierReceivedData = 0x01;
constexpr std::uint8_t mcrDtr = 0x01;
constexpr std::uint8_t mcrRts = 0x02;
constexpr std::uint8_t mcrOut2 = 0x08;
constexpr std::uint8_t lsrDataReady = 0x01;
constexpr std::uint8_t lsrTransmitterEmpty = 0x20;  // transmit holding register empty

constexpr std::uint8_t xonChar = 0x11;
constexpr std::uint8_t xoffChar = 0x13;

}  // namespace vantrell
