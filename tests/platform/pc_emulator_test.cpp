// The emulated PC: the 8259's priorities and acknowledgement, the way a UART's
// interrupt reaches a handler only through IER, OUT2 and the mask, and the
// register behaviour the driver relies on.
#include "platform/pc/pc_emulator.h"

#include <gtest/gtest.h>

#include "platform/pc/pic_8259.h"
#include "serial/uart_driver.h"
#include "support/serial_line_memory.h"

namespace vantrell {
namespace {

// The mask starts as 0xB8, with bits 3, 4, 5 and 7 set, so IRQ3 and IRQ4 are blocked until 0x00 is
// written.
TEST(Pic8259Test, PriorityMaskAndEndOfInterrupt) {
    Pic8259 pic;
    EXPECT_EQ(pic.read(0x21), 0xB8);
    pic.write(0x21, 0x00);
    pic.request(4);
    pic.request(3);
    EXPECT_EQ(pic.acknowledge(), 3);  // the lower number goes first
    EXPECT_EQ(pic.acknowledge(), -1) << "IRQ4 waits while IRQ3 is in service";
    pic.write(0x20, 0x0B);  // read the in-service register
    EXPECT_EQ(pic.read(0x20), 0x08);
    pic.write(0x20, 0x20);  // non-specific EOI
    EXPECT_EQ(pic.acknowledge(), 4);
    pic.write(0x20, 0x64);  // specific EOI for IRQ4
    EXPECT_EQ(pic.inService(), 0);

    pic.write(0x21, 0x10);
    pic.request(4);
    EXPECT_EQ(pic.acknowledge(), -1) << "masked";
    pic.write(0x20, 0x0A);  // read the request register
    EXPECT_EQ(pic.read(0x20), 0x10);
    pic.write(0x21, 0x00);
    EXPECT_EQ(pic.acknowledge(), 4) << "the request waited for the unmask";
}

// A handler that takes the byte into a counter and acknowledges, as the driver does.
struct Catcher {
    EmulatedPc* pc;
    int bytes = 0;
    std::uint8_t last = 0;
    bool acknowledge = true;

    // Static, with the object passed as a plain pointer, to serve as the emulator's callback.
    // Reading the data port takes the byte out of the UART; the write to 0x20 ends the interrupt
    // at the 8259, without which the line stays in service.
    static void handler(void* self) {
        auto& c = *static_cast<Catcher*>(self);
        c.last = c.pc->inb(0x3F8);
        ++c.bytes;
        if (c.acknowledge) c.pc->outb(0x20, 0x20);
    }
};

class PcEmulatorTest : public testing::Test {
  protected:
    PcEmulatorTest() : pc(lines(), false) {
        catcher.pc = &pc;
        pc.setInterruptVector(0x0C, pc.declareInterruptHandler(&Catcher::handler, &catcher));
    }
    // The emulator takes ownership of the line; `com1` only watches it and is valid as long as
    // `pc` keeps it.
    std::array<std::unique_ptr<SerialLine>, 3> lines() {
        auto line = std::make_unique<MemoryLine>();
        com1 = line.get();
        return {std::move(line), nullptr, nullptr};
    }

    // The order matters: `lines()` runs while `pc` is being built and sets `com1`, so `com1` must
    // be declared first or its own nullptr initialiser would wipe the pointer out again.
    MemoryLine* com1 = nullptr;
    Catcher catcher;
    EmulatedPc pc;
};

TEST_F(PcEmulatorTest, InterruptNeedsIerOut2AndAnUnmaskedLine) {
    pc.outb(0x21, 0xB8 & ~0x10);
    pc.outb(0x3F9, 0x01);
    pc.outb(0x3FC, 0x03);  // DTR and RTS, OUT2 off
    pc.receiveByte(0, 'a');
    EXPECT_EQ(catcher.bytes, 0);
    EXPECT_EQ(pc.inb(0x3FD) & 0x01, 0x01) << "the byte waits in the receive buffer";
    EXPECT_EQ(pc.inb(0x3FA), 0x04) << "the UART reports received data";
    // Opening the last gate delivers the waiting byte inside this very write, so the counter is
    // checked at once. Afterwards 0x3FA reads 0x01, nothing pending.
    pc.outb(0x3FC, 0x0B);  // OUT2 puts the interrupt on the bus
    EXPECT_EQ(catcher.bytes, 1);
    EXPECT_EQ(catcher.last, 'a');
    EXPECT_EQ(pc.inb(0x3FA), 0x01);

    pc.outb(0x21, 0xB8);  // IRQ4 masked
    pc.receiveByte(0, 'b');
    EXPECT_EQ(catcher.bytes, 1);
    pc.outb(0x21, 0xA8);
    EXPECT_EQ(catcher.bytes, 2);
    EXPECT_EQ(catcher.last, 'b');

    pc.outb(0x3F9, 0x00);  // received-data interrupt off
    pc.receiveByte(0, 'c');
    EXPECT_EQ(catcher.bytes, 2);
    EXPECT_EQ(pc.inb(0x3F8), 'c') << "a program may still poll it";
}

TEST_F(PcEmulatorTest, AHandlerThatDoesNotAcknowledgeHoldsItsLine) {
    pc.outb(0x21, 0xA8);
    pc.outb(0x3F9, 0x01);
    pc.outb(0x3FC, 0x0B);
    catcher.acknowledge = false;
    pc.receiveByte(0, 'a');
    pc.receiveByte(0, 'b');
    EXPECT_EQ(catcher.bytes, 1);
    EXPECT_EQ(pc.interruptsInService(), 0x10);
    // Set before the EOI, because that write runs the handler again for 'b' before it returns.
    catcher.acknowledge = true;
    pc.outb(0x20, 0x20);
    EXPECT_EQ(catcher.bytes, 2);
    EXPECT_EQ(catcher.last, 'b');
}

TEST_F(PcEmulatorTest, DtrOpensAndClosesTheLineAndTheFormatFollowsTheRegisters) {
    // With bit 7 of 0x3FB set, 0x3F8 and 0x3F9 are the divisor's low and high bytes: 12 gives
    // 115200 / 12 = 9600 baud. Writing 0x1A clears that bit and sets the format.
    pc.outb(0x3FB, 0x80);
    pc.outb(0x3F9, 0x00);
    pc.outb(0x3F8, 0x0C);
    pc.outb(0x3FB, 0x1A);  // 7 data bits, even parity
    EXPECT_FALSE(com1->isOpen());
    pc.outb(0x3FC, 0x01);
    EXPECT_TRUE(com1->isOpen());
    EXPECT_FALSE(com1->rts());
    EXPECT_EQ(com1->settings(), (LineSettings{9600, 7, LineParity::Even, 1}));
    pc.outb(0x3FC, 0x03);
    EXPECT_TRUE(com1->rts());

    pc.outb(0x3FB, 0x83);
    EXPECT_EQ(pc.inb(0x3F8), 0x0C) << "the divisor latch reads back";
    // A divisor of 3 means 38400 baud, which the open line takes up without being opened again, as
    // the count below confirms.
    pc.outb(0x3F8, 0x03);
    pc.outb(0x3FB, 0x03);
    EXPECT_EQ(com1->settings(), (LineSettings{38400, 8, LineParity::None, 1}));

    pc.outb(0x3F8, 'x');
    EXPECT_EQ(com1->sent(), "x");
    pc.outb(0x3FC, 0x00);
    EXPECT_FALSE(com1->isOpen());
    EXPECT_EQ(com1->timesOpened(), 1);
    EXPECT_EQ(pc.inb(0x300), 0xFF) << "nothing answers at an unused port";
}

TEST(UartTimingTest, CharacterTimesAndLineSettings) {
    struct Case {
        std::uint16_t divisor;
        std::uint8_t lcr;
        long long nanos;
        LineSettings settings;
    };
    // The time is bits x divisor / 115200 s, rounded down: 10 x 12 / 115200 is 1,041,666 ns. It
    // follows the divisor exactly, while the settings name a standard rate, so divisor 5 is timed
    // at 23040 baud but set as 19200, and 1.5 stop bits are set as 2.
    const Case cases[] = {
        {12, 0x03, 1'041'666, {9600, 8, LineParity::None, 1}},  // 10 bits
        {1, 0x03, 86'805, {115200, 8, LineParity::None, 1}},
        {1047, 0x03, 90'885'416, {110, 8, LineParity::None, 1}},
        {12, 0x1E, 1'145'833, {9600, 7, LineParity::Even, 2}},    // 11 bits
        {12, 0x04, 781'250, {9600, 5, LineParity::None, 2}},      // 1.5 stop bits
        {5, 0x3B, 477'430, {19200, 8, LineParity::Space, 1}},     // 11 bits at 23040
        {0, 0x03, 5'688'888'888, {110, 8, LineParity::None, 1}},  // 0 means 65536
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.divisor);
        EXPECT_EQ(characterTime(c.divisor, c.lcr).count(), c.nanos);
        EXPECT_EQ(lineSettingsFor(c.divisor, c.lcr), c.settings);
    }
}

}  // namespace
}  // namespace vantrell
