// The master 8259 interrupt controller of the PC: eight request lines, the mask
// register at port 0x21 and the command port 0x20 for end-of-interrupt. A line
// that is requested, unmasked and not held off by an interrupt of the same or a
// higher priority still in service is handed to the processor.
#pragma once

#include <cstdint>

namespace vantrell {

class Pic8259 {
  public:
    // Marks `irq` (0..7) as requested: the rising edge of its line.
    void request(int irq);

    // Takes the highest-priority request that may go to the processor now, puts it
    // in service and returns its number; -1 when there is none.
    int acknowledge();

    // Port 0x20: end-of-interrupt commands and the register-read select; port 0x21: the mask.
    void write(std::uint16_t port, std::uint8_t value);
    // Port 0x20: the requested or in-service register as selected; port 0x21: the mask.
    std::uint8_t read(std::uint16_t port) const;

    std::uint8_t mask() const { return imr_; }
    std::uint8_t inService() const { return isr_; }

  private:
    std::uint8_t imr_ = 0xB8;  // as the BIOS leaves it: IRQ 3, 4, 5 and 7 masked
    std::uint8_t irr_ = 0;
    std::uint8_t isr_ = 0;
    bool readInService_ = false;
};

}  // namespace vantrell
