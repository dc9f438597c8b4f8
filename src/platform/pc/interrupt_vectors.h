// The PC's table of 256 interrupt vectors with the DOS get and set services, and
// the routines of ours that a vector can point at.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "serial/port_io.h"

namespace vantrell {

class InterruptVectorTable {
  public:
    struct Target {
        InterruptRoutine routine;
        void* context;
    };

    // Every vector starts out pointing into the BIOS.
    InterruptVectorTable();

    FarPointer get(std::uint8_t number) const { return vectors_[number]; }
    void set(std::uint8_t number, FarPointer address) { vectors_[number] = address; }

    // The address `routine` with `context` lives at; declaring it again gives the same one.
    FarPointer declare(InterruptRoutine routine, void* context);

    // The routine of ours that vector `number` points at; none for a BIOS routine.
    std::optional<Target> target(std::uint8_t number) const;

    // Where vector `number` points before anyone changes it.
    static FarPointer biosDefault(std::uint8_t number);

  private:
    struct Declared {
        FarPointer address;
        Target target;
    };
    std::array<FarPointer, 256> vectors_{};
    std::vector<Declared> declared_;
};

}  // namespace vantrell
