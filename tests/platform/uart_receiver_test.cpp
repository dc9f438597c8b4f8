// The UART's receiving thread over an in-memory line, on a clock that jumps
// whenever the hardware waits: the line's rate and RTS decide how fast bytes
// reach the ring, and what the UART has not taken waits in the line.
#include <gtest/gtest.h>

#include <string>

#include "platform/pc/pc_emulator.h"
#include "platform/pc/uart_8250.h"
#include "serial/uart_driver.h"
#include "support/serial_line_memory.h"
#include "test_support.h"

namespace vantrell {
namespace {

using testing_support::difference;
using testing_support::eventually;

class UartReceiverTest : public testing::Test {
  protected:
    std::array<std::unique_ptr<SerialLine>, 3> lines() {
        auto memory = std::make_unique<MemoryLine>();
        line = memory.get();
        return {std::move(memory), nullptr, nullptr};
    }
    void SetUp() override { serial.io = &pc; }
    void TearDown() override { closePort(serial, Com1); }

    static std::string pattern(int count) {
        std::string bytes;
        for (int i = 0; i < count; ++i) bytes.push_back(static_cast<char>(i * 13 + 1));
        return bytes;
    }

    // Reads `count` bytes through the driver, giving up after a few seconds.
    std::string readBytes(std::size_t count) {
        std::string got;
        eventually([&] {
            while (charWaiting(serial, Com1))
                got.push_back(static_cast<char>(readChar(serial, Com1)));
            return got.size() >= count;
        });
        return got;
    }

    SerialState serial;
    MemoryLine* line = nullptr;
    JumpingHardwareClock clock;
    EmulatedPc pc{lines(), PcOptions{true, &clock}};
};

TEST_F(UartReceiverTest, BytesComeNoFasterThanTheDivisorAllows) {
    openPort(serial, Com1, 7, NoParity, EightDataBits, OneStopBit, NoFlowControl);  // 9600
    const HardwareClock::Time start = clock.now();
    const std::string sent = pattern(960);
    line->push(sent);
    EXPECT_EQ(difference(readBytes(960), sent), "");
    const auto elapsed = clock.now() - start;
    // The first byte comes at once, each later one a character time (10 bits)
    // after; the clock may already have run on to the time the next one could come.
    EXPECT_GE(elapsed, 959 * characterTime(12, 0x03));
    EXPECT_LE(elapsed, 960 * characterTime(12, 0x03));
    EXPECT_NEAR(std::chrono::duration<double>(elapsed).count(), 1.0, 0.01);
}

TEST_F(UartReceiverTest, WithRtsDownTheRestWaitsInTheLine) {
    openPort(serial, Com1, 11, NoParity, EightDataBits, OneStopBit, HardwareFlowControl);
    const std::string sent = pattern(5000);
    line->push(sent);
    ASSERT_TRUE(eventually([&] { return unreadCount(serial.ports[Com1]) == 3841; }));
    EXPECT_EQ(line->waiting(), 5000u - 3841u);
    EXPECT_FALSE(line->rts());
    EXPECT_EQ(difference(readBytes(5000), sent), "");
    EXPECT_TRUE(line->rts());
    EXPECT_EQ(serial.ports[Com1].droppedBytes, 0u);
}

TEST_F(UartReceiverTest, WithoutFlowControlASlowReaderLosesOnlyWhatFindsTheRingFull) {
    openPort(serial, Com1, 11, NoParity, EightDataBits, OneStopBit, NoFlowControl);
    line->push(pattern(5000));
    ASSERT_TRUE(eventually([&] { return line->waiting() == 0; }));
    ASSERT_TRUE(eventually([&] { return serial.ports[Com1].droppedBytes == 905; }));
    EXPECT_EQ(difference(readBytes(4095), pattern(4095)), "") << "the first 4095 are kept whole";
    EXPECT_FALSE(charWaiting(serial, Com1));
}

}  // namespace
}  // namespace vantrell
