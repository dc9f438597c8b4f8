// The UART driver on an emulated PC without receiving threads: the test plays
// the hardware, handing bytes to a UART one at a time, so every interrupt runs
// before the next step and every register access can be read back.
#include "serial/uart_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/interrupt_vectors.h"
#include "platform/pc/pc_emulator.h"
#include "recording_port_io.h"
#include "support/serial_line_memory.h"

namespace vantrell {
namespace {

using Trace = std::vector<std::string>;

class UartDriverTest : public testing::Test {
  protected:
    // The driver is given the recording wrapper, so register accesses made by its interrupt
    // handler land in the trace too. Calls the tests make on pc directly bypass the wrapper and
    // leave no entry.
    UartDriverTest() : pc(makeLines(), false), io(pc) { serial.io = &io; }

    // Ownership of the lines passes to the emulated PC, while memory keeps plain pointers to the
    // same objects. Those pointers are valid only as long as pc lives.
    std::array<std::unique_ptr<SerialLine>, 3> makeLines() {
        std::array<std::unique_ptr<SerialLine>, 3> lines;
        for (int com = 0; com < 3; ++com) {
            auto line = std::make_unique<MemoryLine>();
            // The pointer must be taken before the move below, which leaves line empty.
            memory[com] = line.get();
            lines[com] = std::move(line);
        }
        return lines;
    }

    // The port open with 8 data bits, no parity, one stop bit at 115200 baud.
    void open(SerialPortId port, FlowControl flow) {
        openPort(serial, port, 11, NoParity, EightDataBits, OneStopBit, flow);
        // Drops the entries made by opening, so that later traces and counts hold only what the
        // test itself causes. The "out 3FC 0B" of the opening, for one, is not counted afterwards.
        io.take();
    }

    // Hands `count` bytes of a running pattern to COM `port`'s receiver.
    void feed(SerialPortId port, int count) {
        for (int i = 0; i < count; ++i) pc.receiveByte(port, pattern(fed++));
    }
    // Multiplying by the odd number 7 runs through all 256 byte values before repeating, so a
    // lost, doubled or swapped byte shows up at once in drain. For example, i = 0 gives 3, i = 1
    // gives 10, and i = 37 gives 262, which the cast cuts to 6.
    static std::uint8_t pattern(int i) { return static_cast<std::uint8_t>(i * 7 + 3); }

    // Reads `count` bytes and checks that they continue the pattern.
    void drain(SerialPortId port, int count) {
        for (int i = 0; i < count; ++i) {
            // A failed ASSERT leaves only this helper, not the calling test. Asking charWaiting
            // first means readChar is not called on an empty ring.
            ASSERT_TRUE(charWaiting(serial, port)) << "byte " << read;
            ASSERT_EQ(readChar(serial, port), pattern(read)) << "byte " << read;
            ++read;
        }
    }

    // Bit 1 of the modem control register is RTS: 0x0B has it set and 0x09 has it clear, which are
    // the two values the flow control tests count.
    bool rtsOn(SerialPortId port) { return (pc.uart(port).modemControl() & 0x02) != 0; }

    SerialState serial;
    // Must stay declared before pc. Members are initialised in declaration order, and makeLines
    // fills this array while pc is being constructed; declared later, its own initialiser would
    // wipe the pointers again.
    std::array<MemoryLine*, 3> memory{};
    EmulatedPc pc;
    RecordingPortIo io;
    // fed and read run on across calls of feed and drain, so their difference is the number of
    // unread bytes as long as none was dropped. Bytes given straight to pc.receiveByte are not
    // counted.
    int fed = 0;
    int read = 0;
};

TEST_F(UartDriverTest, OpenPortProgramsComOneInOrder) {
    openPort(serial, Com1, 0, NoParity, EightDataBits, OneStopBit, NoFlowControl);
    // Writing 80 to 3FB sets the divisor latch bit, which turns 3F8 and 3F9 into the divisor's low
    // and high byte. Writing 03 clears it, so the second write to 3F9 reaches the interrupt enable
    // register. The order therefore matters: 115200 / 110 is 1047 rounded down, hex 0417, sent as
    // 04 and 17. The vector is set before the mask goes from B8 to A8, which opens interrupt 4.
    const Trace expected{
        "get 0C",     "set 0C 1000:0100", "in 21 -> B8", "out 21 A8",  "out 3FB 80",
        "out 3F9 04", "out 3F8 17",       "out 3FB 03",  "out 3F9 01", "out 3FC 0B",
    };
    EXPECT_EQ(io.take(), expected);
    EXPECT_EQ(pc.uart(Com1).divisor(), 1047);
    EXPECT_EQ(pc.uart(Com1).lineControl(), 0x03);
    EXPECT_EQ(pc.interruptMask(), 0xA8);
    EXPECT_EQ(serial.ports[Com1].savedVector.number, 0x0C);
    const FarPointer bios = InterruptVectorTable::biosDefault(0x0C);
    EXPECT_EQ(serial.ports[Com1].savedVector.segment, bios.segment);
    EXPECT_EQ(serial.ports[Com1].savedVector.offset, bios.offset);
    EXPECT_TRUE(memory[Com1]->isOpen());
    EXPECT_TRUE(memory[Com1]->rts());
    EXPECT_EQ(memory[Com1]->settings(), (LineSettings{110, 8, LineParity::None, 1}));
    EXPECT_FALSE(charWaiting(serial, Com1));
}

TEST_F(UartDriverTest, DivisorAndLineControlBytes) {
    struct Case {
        BaudIndex baud;
        Parity parity;
        DataBits dataBits;
        StopBits stopBits;
        const char* divisorHigh;
        const char* divisorLow;
        const char* lineControl;
        LineSettings line;
    };
    // The divisor is 115200 over the baud rate: 9600 gives 12 (0C), 2400 gives 48 (30), 150 gives
    // 768 (0300). The line control byte adds data bits minus 5, 04 for two stop bits, 08 for
    // parity, 10 for even and 20 for a fixed parity bit. Seven bits, even, two stops is 02 + 04 +
    // 08 + 10 = 1E; space parity with six bits and two stops is 01 + 04 + 08 + 10 + 20 = 3D.
    const Case cases[] = {
        {0,
         NoParity,
         EightDataBits,
         OneStopBit,
         "out 2F9 04",
         "out 2F8 17",
         "out 2FB 03",
         {110, 8, LineParity::None, 1}},
        {11,
         NoParity,
         EightDataBits,
         OneStopBit,
         "out 2F9 00",
         "out 2F8 01",
         "out 2FB 03",
         {115200, 8, LineParity::None, 1}},
        {7,
         OddParity,
         EightDataBits,
         OneStopBit,
         "out 2F9 00",
         "out 2F8 0C",
         "out 2FB 0B",
         {9600, 8, LineParity::Odd, 1}},
        {5,
         EvenParity,
         SevenDataBits,
         TwoStopBits,
         "out 2F9 00",
         "out 2F8 30",
         "out 2FB 1E",
         {2400, 7, LineParity::Even, 2}},
        {1,
         MarkParity,
         FiveDataBits,
         OneStopBit,
         "out 2F9 03",
         "out 2F8 00",
         "out 2FB 28",
         {150, 5, LineParity::Mark, 1}},
        {10,
         SpaceParity,
         SixDataBits,
         TwoStopBits,
         "out 2F9 00",
         "out 2F8 02",
         "out 2FB 3D",
         {57600, 6, LineParity::Space, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lineControl);
        openPort(serial, Com2, c.baud, c.parity, c.dataBits, c.stopBits, NoFlowControl);
        const Trace trace = io.take();
        // An ASSERT, because the fixed indices below would run past a shorter trace.
        ASSERT_EQ(trace.size(), 10u);
        EXPECT_EQ(trace[4], "out 2FB 80");
        EXPECT_EQ(trace[5], c.divisorHigh);
        EXPECT_EQ(trace[6], c.divisorLow);
        EXPECT_EQ(trace[7], c.lineControl);
        EXPECT_EQ(memory[Com2]->settings(), c.line);
        // Closing and emptying the trace lets the next case start with a closed port and exactly
        // the ten entries of its own opening.
        closePort(serial, Com2);
        io.take();
    }
}

TEST_F(UartDriverTest, ComTwoUsesVectorOBAndMaskBitEight) {
    const FarPointer before = pc.getInterruptVector(0x0B);
    openPort(serial, Com2, 7, NoParity, EightDataBits, OneStopBit, NoFlowControl);
    Trace trace = io.take();
    EXPECT_EQ(trace[0], "get 0B");
    EXPECT_EQ(trace[1], "set 0B 1000:0100");
    EXPECT_EQ(trace[3], "out 21 B0");
    EXPECT_EQ(pc.interruptMask(), 0xB0);

    closePort(serial, Com2);
    // Interrupt 3 is masked first and the old vector comes back last, so no interrupt can arrive
    // through a vector already given up. Line control is written before 2F9 with its top bit
    // clear, which makes 2F9 the interrupt enable register and not the divisor latch.
    const Trace expected{"in 21 -> B0", "out 21 B8",  "in 2FB -> 03",    "out 2FB 03",
                         "out 2F9 00",  "out 2FC 00", "set 0B F000:E02C"};
    EXPECT_EQ(io.take(), expected);
    EXPECT_EQ(pc.getInterruptVector(0x0B), before);
    EXPECT_EQ(pc.interruptMask(), 0xB8);
    EXPECT_FALSE(memory[Com2]->isOpen());
}

TEST_F(UartDriverTest, ClosingComThreeLeavesTheMaskAlone) {
    open(Com3, NoFlowControl);
    const std::uint8_t mask = pc.interruptMask();
    EXPECT_EQ(mask & 0x10, 0);
    closePort(serial, Com3);
    // COM3 uses vector 0C, as COM1 does. The trace has no access to port 21, so the mask bit both
    // depend on stays open after COM3 closes.
    const Trace expected{"in 3EB -> 03", "out 3EB 03", "out 3E9 00", "out 3EC 00",
                         "set 0C F000:E030"};
    EXPECT_EQ(io.take(), expected);
    EXPECT_EQ(pc.interruptMask(), mask);
}

TEST_F(UartDriverTest, OneByteInOneByteOut) {
    open(Com1, NoFlowControl);
    EXPECT_FALSE(charWaiting(serial, Com1));
    pc.receiveByte(Com1, 'x');
    EXPECT_EQ(pc.interruptsInService(), 0) << "the handler acknowledges the 8259";
    ASSERT_TRUE(charWaiting(serial, Com1));
    EXPECT_EQ(readChar(serial, Com1), 'x');
    EXPECT_FALSE(charWaiting(serial, Com1));
    // Both indices stay at 1: an empty ring is one whose indices are equal, not one whose indices
    // return to 0.
    EXPECT_EQ(serial.ports[Com1].receiveHead, 1);
    EXPECT_EQ(serial.ports[Com1].receiveTail, 1);
}

TEST_F(UartDriverTest, IndicesWrapWithoutLosingAByte) {
    open(Com1, NoFlowControl);
    // 9000 bytes cross the end of the 4096-byte ring twice, in the second and third round. The
    // indices stand at 3000, then 1904, then 808.
    for (int round = 0; round < 3; ++round) {
        feed(Com1, 3000);
        drain(Com1, 3000);
    }
    EXPECT_FALSE(charWaiting(serial, Com1));
    EXPECT_EQ(serial.ports[Com1].receiveHead, 9000 % 4096);
    EXPECT_EQ(serial.ports[Com1].receiveTail, 9000 % 4096);
    EXPECT_EQ(serial.ports[Com1].droppedBytes, 0u);
}

TEST_F(UartDriverTest, WriteCharWaitsForTheTransmitterThenWrites) {
    open(Com1, NoFlowControl);
    for (char c : std::string("atdt")) writeChar(serial, Com1, static_cast<std::uint8_t>(c));
    EXPECT_EQ(memory[Com1]->sent(), "atdt");
    const Trace trace = io.take();
    ASSERT_GE(trace.size(), 2u);
    EXPECT_EQ(trace.back(), "out 3F8 74");
    // Only the start of the entry is compared, because the value read from the line status
    // register is not what this test is about.
    EXPECT_EQ(trace[trace.size() - 2].substr(0, 9), "in 3FD ->");
}

TEST_F(UartDriverTest, CarrierIsTheTopBitOfTheModemStatusRegister) {
    open(Com2, NoFlowControl);
    EXPECT_TRUE(carrierDetected(serial, Com2));
    // CTS, DSR and DCD up, and the first read also reports that all three changed.
    EXPECT_EQ(io.take(), Trace{"in 2FE -> BB"});
    // Reading the modem status register clears its low four change bits, so BB becomes B0 while
    // carrier, DSR and CTS stay up.
    EXPECT_TRUE(carrierDetected(serial, Com2));
    EXPECT_EQ(io.take(), Trace{"in 2FE -> B0"});

    closePort(serial, Com2);  // the line behind the port goes down with DTR
    io.take();
    EXPECT_FALSE(carrierDetected(serial, Com2));
    EXPECT_EQ(io.take(), Trace{"in 2FE -> 0B"});
}

TEST_F(UartDriverTest, HardwareFlowDropsRtsOnceAndRaisesItOnce) {
    open(Com1, HardwareFlowControl);
    feed(Com1, 3840);
    EXPECT_TRUE(rtsOn(Com1));
    EXPECT_FALSE(serial.ports[Com1].receiveThrottled);
    // RTS drops above 3840 unread bytes, not at 3840. The ring then still has room for 254 more,
    // so the 200 that follow are not lost.
    feed(Com1, 1);  // the 3841st unread byte
    EXPECT_FALSE(rtsOn(Com1));
    EXPECT_FALSE(memory[Com1]->rts());
    EXPECT_TRUE(serial.ports[Com1].receiveThrottled);
    feed(Com1, 200);  // a peer that does not stop at once
    EXPECT_EQ(io.count("out 3FC 09"), 1);

    // The release point lies lower than the stop point, which keeps RTS from flipping with each
    // byte. Of 4041 bytes fed, reading 969 leaves 3072 and changes nothing; one more read leaves
    // 3071 and raises RTS.
    drain(Com1, 4041 - 3072);  // 3072 unread: still stopped
    EXPECT_FALSE(rtsOn(Com1));
    drain(Com1, 1);  // 3071 unread
    EXPECT_TRUE(rtsOn(Com1));
    EXPECT_TRUE(memory[Com1]->rts());
    drain(Com1, 3071);
    EXPECT_EQ(io.count("out 3FC 09"), 1);
    EXPECT_EQ(io.count("out 3FC 0B"), 1);
    EXPECT_EQ(memory[Com1]->sent(), "");
}

TEST_F(UartDriverTest, SoftwareFlowSendsOneXoffAndOneXon) {
    open(Com2, SoftwareFlowControl);
    feed(Com2, 3840);
    EXPECT_EQ(memory[Com2]->sent(), "");
    // The 3841st byte triggers the XOFF, and the 99 after it must not send another.
    feed(Com2, 100);
    EXPECT_EQ(memory[Com2]->sent(), "\x13");
    drain(Com2, 3940 - 3072);
    EXPECT_EQ(memory[Com2]->sent(), "\x13");
    drain(Com2, 1);
    EXPECT_EQ(memory[Com2]->sent(), "\x13\x11");
    drain(Com2, 3071);
    EXPECT_EQ(memory[Com2]->sent(), "\x13\x11");
    EXPECT_EQ(io.count("out 2FC 09"), 0) << "RTS stays up in software flow control";
}

TEST_F(UartDriverTest, PeerXonAndXoffAreDeliveredAndNoted) {
    open(Com1, SoftwareFlowControl);
    pc.receiveByte(Com1, 0x13);
    EXPECT_EQ(serial.ports[Com1].peerFlowChar, 0x13);
    pc.receiveByte(Com1, 'a');
    pc.receiveByte(Com1, 0x11);
    EXPECT_EQ(serial.ports[Com1].peerFlowChar, 0x11);
    // Flow characters stay in the data stream in their place; peerFlowChar only notes the latest
    // one beside it.
    EXPECT_EQ(readChar(serial, Com1), 0x13);
    EXPECT_EQ(readChar(serial, Com1), 'a');
    EXPECT_EQ(readChar(serial, Com1), 0x11);
    // writeChar does not wait for the peer's XOFF.
    pc.receiveByte(Com1, 0x13);
    writeChar(serial, Com1, 'z');
    EXPECT_EQ(memory[Com1]->sent(), "z");
}

TEST_F(UartDriverTest, NoFlowControlNeverThrottlesAndAFullRingKeepsItsBytes) {
    open(Com1, NoFlowControl);
    // With equal indices meaning empty, a ring of 4096 holds at most 4095 unread bytes.
    feed(Com1, 4095);
    EXPECT_FALSE(serial.ports[Com1].receiveThrottled);
    EXPECT_TRUE(rtsOn(Com1));
    EXPECT_EQ(unreadCount(serial.ports[Com1]), 4095);
    feed(Com1, 5);  // find the ring full
    EXPECT_EQ(serial.ports[Com1].droppedBytes, 5u);
    ASSERT_TRUE(charWaiting(serial, Com1));
    // It is the newest bytes that are dropped: the first 4095 still come out in order. From here
    // on fed is five ahead of read, so the test goes on with a literal byte instead of feed and
    // drain.
    drain(Com1, 4095);
    EXPECT_FALSE(charWaiting(serial, Com1));
    EXPECT_EQ(io.count("out 3FC 09"), 0);
    EXPECT_EQ(memory[Com1]->sent(), "");

    // Once read, the ring takes bytes again.
    pc.receiveByte(Com1, 'k');
    EXPECT_EQ(readChar(serial, Com1), 'k');
}

TEST_F(UartDriverTest, ReopeningStartsWithAnEmptyRing) {
    open(Com1, NoFlowControl);
    feed(Com1, 10);
    closePort(serial, Com1);
    open(Com1, NoFlowControl);
    EXPECT_FALSE(charWaiting(serial, Com1));
    EXPECT_EQ(memory[Com1]->timesOpened(), 2);
}

}  // namespace
}  // namespace vantrell
