// The serial line settings the program chooses a port and its line format with,
// all held in single bytes as the rest of the program stores them.
#pragma once

#include <cstdint>

namespace vantrell {

enum SerialPortId : std::int8_t { Com1 = 0, Com2 = 1, Com3 = 2 };
constexpr int serialPortCount = 3;

// 0..11 stand for 110, 150, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400,
// 57600 and 115200 baud.
using BaudIndex = std::uint8_t;
constexpr BaudIndex baudIndexCount = 12;

enum Parity : std::uint8_t {
    NoParity = 0,
    OddParity = 1,
    EvenParity = 2,
    MarkParity = 3,
    SpaceParity = 4
};
enum DataBits : std::uint8_t {
    FiveDataBits = 0,
    SixDataBits = 1,
    SevenDataBits = 2,
    EightDataBits = 3
};
enum StopBits : std::uint8_t { OneStopBit = 0, TwoStopBits = 1 };
enum FlowControl : std::uint8_t {
    NoFlowControl = 0,
    HardwareFlowControl = 1,
    SoftwareFlowControl = 2
};

}  // namespace vantrell
