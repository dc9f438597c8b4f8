// What the serial driver needs of the machine it runs on: byte-wide port input
// and output, the DOS services that read and set an interrupt vector, and a way
// to make a routine of ours the target of an interrupt vector.
#pragma once

#include <cstdint>

namespace vantrell {

// A real-mode address: where an interrupt vector points.
struct FarPointer {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;

    friend constexpr bool operator==(const FarPointer&, const FarPointer&) = default;
};

// A hardware interrupt handler: entered with interrupts disabled, it must
// acknowledge the interrupt controller itself before it returns.
using InterruptRoutine = void (*)(void* context);

class PortIo {
  public:
    virtual ~PortIo() = default;

    // IN AL, DX and OUT DX, AL.
    virtual std::uint8_t inb(std::uint16_t port) = 0;
    virtual void outb(std::uint16_t port, std::uint8_t value) = 0;

    // INT 21h function 35h: the address vector `number` points at.
    virtual FarPointer getInterruptVector(std::uint8_t number) = 0;
    // INT 21h function 25h: points vector `number` at `address`.
    virtual void setInterruptVector(std::uint8_t number, FarPointer address) = 0;

    // Returns the address under which `routine` (called with `context`) can be
    // installed as a hardware interrupt handler; the same routine and context
    // always get the same address.
    virtual FarPointer declareInterruptHandler(InterruptRoutine routine, void* context) = 0;
};

}  // namespace vantrell
