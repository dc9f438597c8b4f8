// The built-in modem behind COM1, driven through the UART driver as the
// program drives it, dialing peers on 127.0.0.1.
#include "platform/line/serial_line_modem.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/pc/pc_emulator.h"
#include "serial/uart_driver.h"
#include "test_support.h"

namespace vantrell {
namespace {

using namespace testing_support;

class ModemLineTest : public testing::Test {
  protected:
    // Handed to the modem as its busy delay and used again as the lower bound in the test of a
    // refused call, so the two cannot drift apart.
    static constexpr auto busyDelay = std::chrono::milliseconds(300);

    ModemLineTest()
        : pc(std::array<std::unique_ptr<SerialLine>, 3>{
              std::make_unique<ModemLine>(ModemOptions{busyDelay}), nullptr, nullptr}) {
        serial.io = &pc;
        openPort(serial, Com1, 7, NoParity, EightDataBits, OneStopBit, NoFlowControl);  // 9600
    }
    // This body runs before the members are destroyed, so the port is closed while pc, which
    // serial.io points to, still exists.
    ~ModemLineTest() override { closePort(serial, Com1); }

    // Sends a command line and returns the answer up to `until`.
    std::string command(std::string_view line, std::string_view until) {
        writePort(serial, Com1, line);
        return readPortUntil(serial, Com1, until);
    }
    // Dials the listener and takes its side of the call.
    int dial() {
        // The expected answer starts with the command itself, because the modem echoes it, and
        // CONNECT names the port's rate. CONNECT can come before accept() is called, since the
        // system completes connections to a listening socket by itself.
        const std::string dialLine = "ATDT" + server.address() + "\r";
        EXPECT_EQ(command(dialLine, "CONNECT 9600\r\n"), dialLine + "\r\nCONNECT 9600\r\n");
        return server.accept();
    }

    SerialState serial;
    EmulatedPc pc;
    LoopbackListener server;
};

TEST_F(ModemLineTest, AnswersCommandsWithEchoOnAndOff) {
    EXPECT_EQ(command("AT\r", "OK\r\n"), "AT\r\r\nOK\r\n");
    // The command that turns the echo off is itself still echoed; the ones after it are not.
    EXPECT_EQ(command("ATE0\r", "OK\r\n"), "ATE0\r\r\nOK\r\n");
    EXPECT_EQ(command("AT\r", "OK\r\n"), "\r\nOK\r\n");
    EXPECT_EQ(command("ATJ\r", "ERROR\r\n"), "\r\nERROR\r\n");
}

TEST_F(ModemLineTest, ConnectsAndTalksToTheFarEndAsATelnetClient) {
    const FdCloser far{dial()};
    ASSERT_GE(far.fd, 0);
    writeFd(far.fd, std::string("Hi\xff\xfb\x03\xff\xfd\x18\xff\xff"
                                "x\xff\xfa\x18\x01\xff\xf0!",
                                19));
    // The option offer, the request and the whole subnegotiation (0xff 0xfa up to 0xff 0xf0) are
    // taken out, and the doubled 0xff becomes one data byte.
    EXPECT_EQ(readPortUntil(serial, Com1, "!"), "Hi\xffx!");
    // The offer WILL 3 is answered with DONT 3 (0xfe), and the request DO 0x18 with WONT 0x18
    // (0xfc).
    EXPECT_EQ(readFdUntil(far.fd, "\xfc\x18"), "\xff\xfe\x03\xff\xfc\x18") << "refusals only";

    // On the way out a carriage return gains a line feed and 0xff is doubled, so that the far end
    // does not take it for a telnet command.
    writePort(serial, Com1, "set style 12\r\xff");
    EXPECT_EQ(readFdUntil(far.fd, "\xff\xff"), "set style 12\r\n\xff\xff");
}

TEST_F(ModemLineTest, EscapeToCommandModeAndHangUp) {
    EXPECT_EQ(command("ATS12=5\r", "OK\r\n"), "ATS12=5\r\r\nOK\r\n");  // guard time 0.1 s
    const FdCloser far{dial()};
    ASSERT_GE(far.fd, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the guard time before
    // No echo precedes this OK, because the modem is still passing data when the plus signs
    // arrive. They reach the far end as well, as the next check shows. From then on commands are
    // echoed again.
    EXPECT_EQ(command("+++", "OK\r\n"), "\r\nOK\r\n");
    EXPECT_EQ(readFdUntil(far.fd, "+++"), "+++");
    EXPECT_EQ(command("ATH\r", "OK\r\n"), "ATH\r\r\nOK\r\n");
    EXPECT_TRUE(closedByPeer(far.fd));
}

TEST_F(ModemLineTest, NoCarrierWhenTheFarEndCloses) {
    int far = dial();
    ASSERT_GE(far, 0);
    writeFd(far, "bye\r\n");
    ::close(far);
    EXPECT_EQ(readPortUntil(serial, Com1, "NO CARRIER\r\n"), "bye\r\n\r\nNO CARRIER\r\n");
    EXPECT_EQ(command("AT\r", "OK\r\n"), "AT\r\r\nOK\r\n") << "back in command mode";
}

TEST_F(ModemLineTest, CarrierFollowsTheCall) {
    EXPECT_FALSE(carrierDetected(serial, Com1)) << "no call yet";
    int far = dial();
    ASSERT_GE(far, 0);
    EXPECT_TRUE(eventually([&] { return carrierDetected(serial, Com1); }));
    ::close(far);
    EXPECT_EQ(readPortUntil(serial, Com1, "NO CARRIER\r\n"), "\r\nNO CARRIER\r\n");
    EXPECT_TRUE(eventually([&] { return !carrierDetected(serial, Com1); }));
}

// The carrier goes down only once what the far end sent before it hung up has
// reached the receive ring: a program that stops at the drop has all of it.
TEST_F(ModemLineTest, CarrierDropsOnlyAfterWhatCameBeforeTheHangUp) {
    int far = dial();
    ASSERT_GE(far, 0);
    const std::string text = std::string(200, 'x') + "\r\n";
    writeFd(far, text);
    ::close(far);
    // After the drop the loop below takes only what is already waiting and does not wait for more,
    // so a byte that came later would be missing. The modem's own NO CARRIER must be there by then
    // too.
    ASSERT_TRUE(eventually([&] { return !carrierDetected(serial, Com1); }));
    std::string waiting;
    while (charWaiting(serial, Com1)) waiting.push_back(static_cast<char>(readChar(serial, Com1)));
    EXPECT_EQ(waiting, text + "\r\nNO CARRIER\r\n") << difference(waiting, text);
}

TEST_F(ModemLineTest, BusyWhenRefusedButNotAtOnce) {
    server.stop();
    // The listener remembers its port after stop(), so the address still names the port that now
    // refuses.
    const std::string dialLine = "ATDT" + server.address() + "\r";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(command(dialLine, "BUSY\r\n"), dialLine + "\r\nBUSY\r\n");
    EXPECT_GE(std::chrono::steady_clock::now() - start, busyDelay);
}

TEST_F(ModemLineTest, DroppingDtrHangsUp) {
    const FdCloser far{dial()};
    ASSERT_GE(far.fd, 0);
    // Closing the port is the only hang-up signal given here; no command is sent. After the
    // reopening the same modem must answer in command mode.
    closePort(serial, Com1);
    EXPECT_TRUE(closedByPeer(far.fd));
    openPort(serial, Com1, 7, NoParity, EightDataBits, OneStopBit, NoFlowControl);
    EXPECT_EQ(command("AT\r", "OK\r\n"), "AT\r\r\nOK\r\n");
}

}  // namespace
}  // namespace vantrell
