#include "platform/pc/pic_8259.h"

namespace vantrell {

void Pic8259::request(int irq) {
    irr_ = static_cast<std::uint8_t>(irr_ | (1u << irq));
}

int Pic8259::acknowledge() {
    for (int irq = 0; irq < 8; ++irq) {
        const unsigned bit = 1u << irq;
        if (isr_ & bit) return -1;  // this and every lower priority must wait
        if ((irr_ & ~imr_) & bit) {
            irr_ = static_cast<std::uint8_t>(irr_ & ~bit);
            isr_ = static_cast<std::uint8_t>(isr_ | bit);
            return irq;
        }
    }
    return -1;
}

void Pic8259::write(std::uint16_t port, std::uint8_t value) {
    if (port == 0x21) {
        imr_ = value;
        return;
    }
    if (value & 0x10) return;      // initialisation words: the BIOS has done that already
    if ((value & 0x18) == 0x08) {  // OCW3: which register a read of port 0x20 returns
        if (value & 0x02) readInService_ = (value & 0x01) != 0;
        return;
    }
    switch (value & 0xE0) {  // OCW2
        case 0x20:           // non-specific EOI: the highest priority in service
            for (int irq = 0; irq < 8; ++irq) {
                if (isr_ & (1u << irq)) {
                    isr_ = static_cast<std::uint8_t>(isr_ & ~(1u << irq));
                    break;
                }
            }
            break;
        case 0x60:  // specific EOI
            isr_ = static_cast<std::uint8_t>(isr_ & ~(1u << (value & 7)));
            break;
        default:
            break;
    }
}

std::uint8_t Pic8259::read(std::uint16_t port) const {
    if (port == 0x21) return imr_;
    return readInService_ ? isr_ : irr_;
}

}  // namespace vantrell
