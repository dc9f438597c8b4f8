// The driver through real lines: a pseudo-terminal pair standing for a serial
// device, and a raw TCP peer on 127.0.0.1.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/line/serial_line_factory.h"
#include "platform/line/serial_line_tcp.h"
#include "platform/line/serial_line_tty.h"
#include "platform/pc/pc_emulator.h"
#include "serial/uart_driver.h"
#include "test_support.h"

namespace vantrell {
namespace {

using namespace testing_support;

// A pseudo-terminal pair: the test holds the master, the port gets the slave.
struct PseudoTerminal {
    PseudoTerminal() {
        // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test
        // process, and O_CLOEXEC keeps the descriptor out of programs it might start. On failure
        // master is -1, which is what the ASSERT_GE in the first test looks for.
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ::grantpt(master);
        ::unlockpt(master);
        // ptsname hands back a pointer into storage that its next call may overwrite, so the name
        // is copied into a string that lives as long as the pair.
        slavePath = ::ptsname(master);
    }
    // Closing the master hangs up the slave side. The carrier test destroys the pair early to
    // bring that about.
    ~PseudoTerminal() { ::close(master); }
    termios slaveSettings() const {
        termios t{};
        ::tcgetattr(master, &t);  // a master reports its slave's settings
        return t;
    }
    int master = -1;
    std::string slavePath;
};

// Whether any descriptor of this process refers to `path`.
bool processHasOpen(const std::string& path) {
    // Linux keeps one symbolic link here for each open descriptor of the process, and for a device
    // the link's target is its path.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // The overload with an error code gives an empty path instead of throwing when a
        // descriptor has been closed since it was listed, so such an entry simply does not match.
        if (std::filesystem::read_symlink(entry.path(), error) == path) return true;
    }
    return false;
}

// The line goes into the first slot, which is COM1; the other two ports get no line. The array
// takes ownership, so the line ends with the PC that receives it.
std::array<std::unique_ptr<SerialLine>, 3> onCom1(std::unique_ptr<SerialLine> line) {
    return {std::move(line), nullptr, nullptr};
}

TEST(SerialDeviceTest, WritesAndReadsThroughAPseudoTerminalAt9600) {
    PseudoTerminal pty;
    ASSERT_GE(pty.master, 0);
    const termios before = pty.slaveSettings();
    // The echo must be on to begin with, or finding it off after the open would prove nothing.
    ASSERT_NE(before.c_lflag & ECHO, 0u);

    SerialState serial;
    EmulatedPc pc(onCom1(std::make_unique<TtyLine>(pty.slavePath)));
    serial.io = &pc;
    // The driver takes a code for the rate, not the rate itself: the check below shows that 7
    // means 9600.
    openPort(serial, Com1, 7, NoParity, EightDataBits, OneStopBit, NoFlowControl);

    const termios opened = pty.slaveSettings();
    EXPECT_EQ(::cfgetospeed(&opened), static_cast<speed_t>(B9600));
    EXPECT_EQ(opened.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(opened.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(opened.c_lflag & (ECHO | ICANON), 0u) << "raw: bytes pass unchanged";

    writePort(serial, Com1, "set style 12\r");
    EXPECT_EQ(readFdUntil(pty.master, "\r"), "set style 12\r");
    // These bytes show up a terminal that is not raw: input translation could turn the carriage
    // return into a line feed, and software flow control would swallow 0x11, its XON character.
    // The final 0xff also marks where the read ends.
    writeFd(pty.master, "<12> rnbqkbnr\r\n\x11\xff");
    EXPECT_EQ(readPortUntil(serial, Com1, "\xff"), "<12> rnbqkbnr\r\n\x11\xff");

    closePort(serial, Com1);
    // The settings are read once, without polling, so closePort must have restored them by the
    // time it returns.
    const termios after = pty.slaveSettings();
    EXPECT_EQ(after.c_lflag, before.c_lflag) << "the terminal is put back as it was";
    EXPECT_EQ(after.c_cflag, before.c_cflag);
}

TEST(SerialDeviceTest, TheProgramsEndPutsTheTerminalBack) {
    PseudoTerminal pty;
    const termios before = pty.slaveSettings();
    {
        SerialState serial;
        EmulatedPc pc(onCom1(std::make_unique<TtyLine>(pty.slavePath)));
        serial.io = &pc;
        openPort(serial, Com1, 11, NoParity, EightDataBits, OneStopBit, NoFlowControl);
        // These two checks show that the device really was open and raw, so that the checks after
        // the block have something to undo.
        EXPECT_EQ(pty.slaveSettings().c_lflag & ECHO, 0u);
        EXPECT_TRUE(processHasOpen(pty.slavePath));
    }  // the port was never closed
    // Leaving the block destroys pc and the line it owns, and that alone has to restore the
    // settings and close the device. The pair lives outside the block, so its master can still be
    // asked.
    EXPECT_EQ(pty.slaveSettings().c_lflag, before.c_lflag);
    EXPECT_FALSE(processHasOpen(pty.slavePath)) << "the device is closed";
}

TEST(SerialDeviceTest, TheDeviceTakesTheFormatWrittenIntoTheUart) {
    PseudoTerminal pty;
    SerialState serial;
    EmulatedPc pc(onCom1(makeSerialLine(pty.slavePath)));
    serial.io = &pc;
    openPort(serial, Com1, 5, EvenParity, SevenDataBits, TwoStopBits, NoFlowControl);
    // Read while the port is open, since closing it puts the old settings back. Only the rate and
    // the stop bits are compared here; data bits and parity are left to the next test.
    const termios t = pty.slaveSettings();
    EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B2400));
    EXPECT_NE(t.c_cflag & CSTOPB, 0u);
    closePort(serial, Com1);
}

TEST(SerialDeviceTest, TermiosForEachFormat) {
    // A pseudo-terminal forces 8 bits without parity, so the flags are checked
    // as they are handed to the device.
    struct Case {
        LineSettings settings;
        tcflag_t size;
        tcflag_t parity;
        speed_t speed;
    };
    // The parity column also holds the stop bit flag, because one mask checks them together.
    // CMSPAR makes the parity bit constant: with PARODD it is 1 (mark), without it 0 (space). So
    // 57600 with mark expects PARENB, PARODD and CMSPAR, and the 115200 case with space drops
    // PARODD but adds CSTOPB for its two stop bits.
    const Case cases[] = {
        {{9600, 8, LineParity::None, 1}, CS8, 0, B9600},
        {{110, 5, LineParity::Odd, 2}, CS5, PARENB | PARODD | CSTOPB, B110},
        {{2400, 7, LineParity::Even, 1}, CS7, PARENB, B2400},
        {{57600, 6, LineParity::Mark, 1}, CS6, PARENB | PARODD | CMSPAR, B57600},
        {{115200, 8, LineParity::Space, 2}, CS8, PARENB | CMSPAR | CSTOPB, B115200},
    };
    // The starting settings hold what a raw line must lose: flow control, translation, echo, line
    // editing and signals. They also start with CS8, so the five-bit case fails if the new size is
    // merely added to the old one instead of replacing it.
    termios base{};
    base.c_cflag = CRTSCTS | CS8 | HUPCL;
    base.c_iflag = IXON | ICRNL;
    base.c_lflag = ECHO | ICANON | ISIG;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.baud);
        const termios t = rawTermios(base, c.settings);
        EXPECT_EQ(t.c_cflag & CSIZE, c.size);
        EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR | CSTOPB), c.parity);
        // The base has neither CLOCAL nor CREAD, so both must have been added: CREAD turns the
        // receiver on, and CLOCAL makes the terminal ignore the modem control lines.
        EXPECT_EQ(t.c_cflag & (CRTSCTS | CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
        EXPECT_EQ(t.c_iflag & (IXON | ICRNL), 0u);
        EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG), 0u);
        EXPECT_EQ(::cfgetispeed(&t), c.speed);
        EXPECT_EQ(::cfgetospeed(&t), c.speed);
    }
}

TEST(SerialDeviceTest, AMissingDeviceLeavesADeadLine) {
    SerialState serial;
    EmulatedPc pc(onCom1(makeSerialLine("/nonexistent/ttyS9")));
    serial.io = &pc;
    openPort(serial, Com1, 11, NoParity, EightDataBits, OneStopBit, NoFlowControl);
    // Opening and writing must both return although there is no device behind the port. The
    // built-in modem would echo this command; a dead line gives nothing back.
    writePort(serial, Com1, "atdt\r");
    EXPECT_FALSE(charWaiting(serial, Com1));
    closePort(serial, Com1);
}

TEST(SerialTcpTest, RawBytesBothWaysAndHangUpOnClose) {
    LoopbackListener peer;
    SerialState serial;
    EmulatedPc pc(onCom1(makeSerialLine("tcp:" + peer.address())));
    serial.io = &pc;
    openPort(serial, Com1, 9, NoParity, EightDataBits, OneStopBit, NoFlowControl);
    writePort(serial, Com1, "atdt 5551234\r");  // sent while the connection is made
    // Accepting only after the write means that the bytes must be held until the connection
    // exists, and then go out complete.
    const FdCloser far{peer.accept()};
    ASSERT_GE(far.fd, 0);
    EXPECT_EQ(readFdUntil(far.fd, "\r"), "atdt 5551234\r") << "no line feed added";

    // The length is 13 characters, CR, LF and three more bytes, 18 in all. Those three are a
    // telnet option offer (IAC WILL ECHO), which the built-in modem would take out and answer but
    // a raw line must deliver.
    const std::string reply("CONNECT 38400\r\n\xff\xfb\x01", 18);
    writeFd(far.fd, reply);
    EXPECT_EQ(readPortUntil(serial, Com1, "\x01"), reply) << "telnet bytes pass unchanged";
    // A telnet client would double this byte; here one byte written is one byte sent.
    writePort(serial, Com1, std::string("\xff", 1));
    EXPECT_EQ(readFdUntil(far.fd, "\xff"), "\xff");

    closePort(serial, Com1);
    EXPECT_TRUE(closedByPeer(far.fd));
}

TEST(SerialDeviceTest, CarrierDropsWhenTheFarEndHangsUp) {
    // Held by pointer so that the test can destroy the pair, and so close the master, while the
    // port is still open.
    auto pty = std::make_unique<PseudoTerminal>();
    SerialState serial;
    EmulatedPc pc(onCom1(std::make_unique<TtyLine>(pty->slavePath)));
    serial.io = &pc;
    openPort(serial, Com1, 7, NoParity, EightDataBits, OneStopBit, NoFlowControl);
    // Checked at once, without polling: a terminal line has its carrier as soon as the port is
    // open, whereas a TCP line must first connect.
    EXPECT_TRUE(carrierDetected(serial, Com1));
    pty.reset();  // the master closes: the device hangs up
    EXPECT_TRUE(eventually([&] { return !carrierDetected(serial, Com1); }));
    closePort(serial, Com1);
}

TEST(SerialTcpTest, CarrierIsUpWhileConnectedAndDropsWhenThePeerCloses) {
    LoopbackListener peer;
    SerialState serial;
    EmulatedPc pc(onCom1(makeSerialLine("tcp:" + peer.address())));
    serial.io = &pc;
    openPort(serial, Com1, 9, NoParity, EightDataBits, OneStopBit, NoFlowControl);
    // A plain descriptor, because the test closes it halfway; an FdCloser would close the same
    // number again at the end.
    int far = peer.accept();
    ASSERT_GE(far, 0);
    EXPECT_TRUE(eventually([&] { return carrierDetected(serial, Com1); }));
    writeFd(far, "bye\r\n");
    ::close(far);
    // The drop is awaited before anything is read, so the text checked next must have outlived the
    // connection.
    EXPECT_TRUE(eventually([&] { return !carrierDetected(serial, Com1); }));
    EXPECT_EQ(readPortUntil(serial, Com1, "\n"), "bye\r\n") << "what came before the close";
    closePort(serial, Com1);
}

TEST(SerialTcpTest, LineSettingsName) {
    const auto modem = makeSerialLine("");
    EXPECT_NE(dynamic_cast<PumpedLine*>(modem.get()), nullptr);
    EXPECT_EQ(dynamic_cast<TcpLine*>(modem.get()), nullptr);
    // No port is opened on these lines; only the factory's choice of class and its parsing are
    // checked. The brackets keep the colons of an IPv6 address apart from the one before the port,
    // and are not part of the stored host.
    const auto tcp = makeSerialLine("tcp:[::1]:5000");
    ASSERT_NE(dynamic_cast<TcpLine*>(tcp.get()), nullptr);
    EXPECT_EQ(dynamic_cast<TcpLine*>(tcp.get())->peer(), (HostPort{"::1", 5000}));
    const auto tty = makeSerialLine("/dev/ttyUSB0");
    ASSERT_NE(dynamic_cast<TtyLine*>(tty.get()), nullptr);
    EXPECT_EQ(dynamic_cast<TtyLine*>(tty.get())->path(), "/dev/ttyUSB0");
}

// A connection the peer refuses hangs nothing: each dial says where it connects,
// why that failed and BUSY, so that the program dials again; once the peer
// listens the next dial connects, and it goes on to the peer, which plays the
// modem. After the peer has hung up, a dial connects anew.
TEST(SerialTcpTest, ARefusedConnectionIsSaidAndEachDialTriesAgain) {
    // Listening first yields a port number the system had free. After stop() a connection there is
    // refused, and listenAgain() later takes the same number back.
    LoopbackListener peer;
    const std::string address = peer.address();
    peer.stop();
    SerialState serial;
    EmulatedPc pc(onCom1(
        std::make_unique<TcpLine>(HostPort{"127.0.0.1", static_cast<std::uint16_t>(peer.port())},
                                  TcpLineOptions{0ms, 5000ms})));
    serial.io = &pc;
    openPort(serial, Com1, 11, NoParity, EightDataBits, OneStopBit, NoFlowControl);
    const std::string connecting = "\r\nConnecting to tcp:" + address + "...\r\n";
    for (int dial = 0; dial < 2; ++dial) {
        writePort(serial, Com1, "atdt555\r");
        // The comparison is exact, so it also shows that the line does not echo the dial command
        // and that nothing is left over from the dial before.
        EXPECT_EQ(
            readPortUntil(serial, Com1, "BUSY\r\n"),
            connecting + "\r\nNo connection: " + address + ": Connection refused\r\n\r\nBUSY\r\n");
        EXPECT_FALSE(carrierDetected(serial, Com1));
    }

    for (int call = 0; call < 2; ++call) {
        // Only the first round starts the listener. It stays up for the second, and calling this
        // again would overwrite the descriptor it holds.
        if (call == 0) peer.listenAgain();
        writePort(serial, Com1, "atdt555\r");
        int far = peer.accept();
        ASSERT_GE(far, 0);
        EXPECT_EQ(readFdUntil(far, "\r"), "atdt555\r") << "the dial goes on to the peer";
        EXPECT_EQ(readPortUntil(serial, Com1, "...\r\n"), connecting);
        EXPECT_TRUE(eventually([&] { return carrierDetected(serial, Com1); }));
        ::close(far);
        // The next round must not dial before the drop is seen, or its command could still go into
        // the old connection.
        EXPECT_TRUE(eventually([&] { return !carrierDetected(serial, Com1); }));
    }
    closePort(serial, Com1);
}

// A "tcp:" setting without a usable address answers each dial with what is wrong.
TEST(SerialTcpTest, ASettingWithoutAPortSaysSoAtEachDial) {
    SerialState serial;
    EmulatedPc pc(onCom1(makeSerialLine("tcp:localhost")));
    serial.io = &pc;
    openPort(serial, Com1, 11, NoParity, EightDataBits, OneStopBit, NoFlowControl);
    writePort(serial, Com1, "atdt555\r");
    // A raw TCP line has no default port, so a bare host is refused here even though parseHostPort
    // can fill in a port given by its caller.
    EXPECT_EQ(
        readPortUntil(serial, Com1, "BUSY\r\n"),
        "\r\nConnecting to tcp:localhost...\r\n\r\nNo connection: tcp:localhost is no address: "
        "give tcp:HOST:PORT\r\n\r\nBUSY\r\n");
    closePort(serial, Com1);
}

TEST(SerialTcpTest, TheEnvironmentChoosesEachPortsLine) {
    LoopbackListener peer;
    const std::string setting = "tcp:" + peer.address();
    ::setenv("VANTRELL_COM2", setting.c_str(), 1);
    ::unsetenv("VANTRELL_COM1");
    EXPECT_EQ(lineSettingFromEnvironment(2), setting);
    EXPECT_EQ(lineSettingFromEnvironment(1), "");
    SerialState serial;
    // The PC must take its settings while it is being made: the variable is removed right after
    // this, before any port is opened.
    const std::unique_ptr<EmulatedPc> pc = makePcFromEnvironment();
    ::unsetenv("VANTRELL_COM2");
    serial.io = pc.get();

    openPort(serial, Com2, 11, NoParity, EightDataBits, OneStopBit, NoFlowControl);
    // Nothing has been written to COM2 yet, so opening the port is enough to start the connection.
    const FdCloser far{peer.accept()};
    EXPECT_GE(far.fd, 0) << "COM2 dials the peer the variable names";
    openPort(serial, Com1, 11, NoParity, EightDataBits, OneStopBit, NoFlowControl);
    writePort(serial, Com1, "AT\r");
    EXPECT_EQ(readPortUntil(serial, Com1, "OK\r\n"), "AT\r\r\nOK\r\n") << "COM1 has the modem";
    closePort(serial, Com1);
    closePort(serial, Com2);
}

TEST(HostPortTest, Addresses) {
    struct Case {
        const char* text;
        std::optional<HostPort> expected;
    };
    // The parser is given 23 as the port for texts that name none. A single colon splits host from
    // port, while the unbracketed ::1 is taken whole as a host. Ports run from 1 to 65535, so 0
    // and 65536 both fail, as do an empty port, trailing letters, an empty host and an unclosed
    // bracket.
    const Case cases[] = {
        {"freechess.org", HostPort{"freechess.org", 23}},
        {"freechess.org:5000", HostPort{"freechess.org", 5000}},
        {"127.0.0.1:65535", HostPort{"127.0.0.1", 65535}},
        {"[::1]", HostPort{"::1", 23}},
        {"[::1]:5000", HostPort{"::1", 5000}},
        {"::1", HostPort{"::1", 23}},
        {"host:", std::nullopt},
        {"host:0", std::nullopt},
        {"host:65536", std::nullopt},
        {"host:5x", std::nullopt},
        {":5000", std::nullopt},
        {"", std::nullopt},
        {"[::1", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseHostPort(c.text, 23), c.expected) << c.text;
    }
}

}  // namespace
}  // namespace vantrell
