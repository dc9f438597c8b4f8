// Measures the serial receive path: a burst written into a pseudo-terminal
// travels through the emulated UART at the rate of its divisor latch, the
// interrupt handler and the receive ring, and is read back through the driver.
// Prints, for a reader that keeps up and for one that stalls now and then (so
// that RTS flow control has to hold the sender back), whether the burst arrived
// whole and in order, the time and rate, the RTS drops and the bytes lost.
//
//   vantrell-serialbench [--bytes N] [--baud-index 0..11] [--stall-ms N]
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/line/serial_line_tty.h"
#include "platform/pc/pc_emulator.h"
#include "platform/terminal/plain_console.h"
#include "serial/uart_driver.h"
#include "serial/uart_tables.h"
#include "server/serial_link.h"
#include "server/server_session.h"

namespace {

using namespace vantrell;
using Clock = std::chrono::steady_clock;

// Counts what the driver does to RTS on the way to the machine.
class CountingPortIo : public PortIo {
  public:
    explicit CountingPortIo(PortIo& machine) : inner_(machine) {}
    std::uint8_t inb(std::uint16_t port) override { return inner_.inb(port); }
    void outb(std::uint16_t port, std::uint8_t value) override {
        if (port == uartPortTable[Com1].modemControl && (value & mcrDtr)) {
            if (value & mcrRts) {
                ++rtsRaised;
            } else {
                ++rtsDropped;
            }
        }
        inner_.outb(port, value);
    }
    FarPointer getInterruptVector(std::uint8_t n) override { return inner_.getInterruptVector(n); }
    void setInterruptVector(std::uint8_t n, FarPointer a) override {
        inner_.setInterruptVector(n, a);
    }
    FarPointer declareInterruptHandler(InterruptRoutine r, void* c) override {
        return inner_.declareInterruptHandler(r, c);
    }

    std::atomic<int> rtsDropped{0};
    std::atomic<int> rtsRaised{0};

  private:
    PortIo& inner_;
};

struct Result {
    bool whole = false;
    double seconds = 0;
    int rtsDrops = 0;
    unsigned dropped = 0;
    int maxUnread = 0;
    double cpuSeconds = 0;
};

double cpuTime() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The master side of a new pseudo-terminal, and the name of its slave side.
int openPseudoTerminal(std::string& slave) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::perror("pseudo-terminal");
        std::exit(1);
    }
    slave = ::ptsname(master);
    return master;
}

// Writes all of `bytes` into the pseudo-terminal, as fast as it takes them.
void writeAll(int master, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(master, bytes.data() + done, std::min<std::size_t>(4096, bytes.size() - done));
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (errno != EINTR && errno != EAGAIN) {
            break;
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
}

// What both runs set up: COM1 of an emulated PC on the slave side of a new
// pseudo-terminal, and a writer that sends the burst into its master side.
struct PtyBench {
    std::string slave;
    const int master = openPseudoTerminal(slave);
    SerialState serial;
    EmulatedPc pc{std::array<std::unique_ptr<SerialLine>, 3>{std::make_unique<TtyLine>(slave),
                                                             nullptr, nullptr}};
    CountingPortIo io{pc};
    std::vector<std::uint8_t> burst;
    double cpuStart = 0;
    Clock::time_point start;
    std::thread writer;

    PtyBench() { serial.io = &io; }
    PtyBench(const PtyBench&) = delete;
    PtyBench& operator=(const PtyBench&) = delete;

    // Starts the clocks and the writer.
    void startWriting() {
        cpuStart = cpuTime();
        start = Clock::now();
        writer = std::thread([this] { writeAll(master, burst); });
    }

    // The time, the CPU and what the port counted, once the reader took `received`
    // bytes; then closes the port and the pty (which ends a writer still blocked on
    // a burst that did not get through) and waits for the writer.
    Result finish(Result result, std::size_t received, bool inOrder) {
        result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        result.cpuSeconds = cpuTime() - cpuStart;
        result.whole = received == burst.size() && inOrder;
        result.rtsDrops = io.rtsDropped;
        result.dropped = serial.ports[Com1].droppedBytes;
        closePort(serial, Com1);
        ::close(master);
        writer.join();
        return result;
    }
};

// Sends `size` bytes through a pty into COM1 and reads them back; a reader with
// `stallMs` > 0 stops reading for that long after every 8 KiB.
Result runBurst(int size, BaudIndex baud, int stallMs) {
    Result result;
    PtyBench bench;
    SerialState& serial = bench.serial;
    openPort(serial, Com1, baud, NoParity, EightDataBits, OneStopBit, HardwareFlowControl);

    std::vector<std::uint8_t>& burst = bench.burst;
    burst.resize(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i)
        burst[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 31 + i / 256);
    bench.startWriting();

    std::size_t received = 0;
    bool inOrder = true;
    const Clock::time_point giveUp = bench.start + std::chrono::seconds(10 + size / 1000);
    while (received < burst.size() && Clock::now() < giveUp) {
        if (stallMs > 0 && received > 0 && received % 8192 == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(stallMs));
        }
        result.maxUnread = std::max(result.maxUnread, unreadCount(serial.ports[Com1]));
        if (!charWaiting(serial, Com1)) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            continue;
        }
        const std::uint8_t value = readChar(serial, Com1);
        if (value != burst[received]) inOrder = false;
        ++received;
    }
    return bench.finish(result, received, inOrder);
}

// Sends `size` bytes of whisper lines through a pty into COM1 and takes them as
// chess-server mode does, through the line routines' terminal (shown on a plain
// console that writes to /dev/null).
Result runThroughLink(int size, BaudIndex baud) {
    Result result;
    PtyBench bench;
    SerialState& serial = bench.serial;
    openPort(serial, Com1, baud, serverParity, serverDataBits, serverStopBits, serverFlowControl);

    // No key ever comes: the keyboard is a pipe whose writing end stays open.
    int keyboard[2];
    if (::pipe(keyboard) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    std::FILE* screen = std::fopen("/dev/null", "w");
    PlainConsole console(keyboard[0], screen);
    SerialLink link(serial, Com1, console);

    const std::string whisper =
        "Alice(1500)[7] whispers: 12 +0.31 Nf3 Nc6 Bb5 a6 Ba4 Nf6 o-o Be7 Re1 b5 Bb3\n\r";
    std::vector<std::uint8_t>& burst = bench.burst;
    while (static_cast<int>(burst.size()) < size) {
        burst.push_back(static_cast<std::uint8_t>(whisper[burst.size() % whisper.size()]));
    }
    bench.startWriting();

    std::size_t received = 0;
    bool inOrder = true;
    const Clock::time_point giveUp = bench.start + std::chrono::seconds(20 + size / 500);
    while (received + serial.ports[Com1].droppedBytes < burst.size() && Clock::now() < giveUp) {
        result.maxUnread = std::max(result.maxUnread, unreadCount(serial.ports[Com1]));
        link.setLastReceived(noCharacter);
        link.pollLink();
        if (link.lastReceived() == noCharacter) {
            console.delay(1);  // a pass that found nothing leaves the line a moment
            continue;
        }
        // Once bytes were lost the rest is compared no more.
        if (serial.ports[Com1].droppedBytes == 0 &&
            static_cast<std::uint8_t>(link.lastReceived()) != burst[received]) {
            inOrder = false;
        }
        ++received;
    }
    result = bench.finish(result, received, inOrder);
    std::fclose(screen);
    ::close(keyboard[0]);
    ::close(keyboard[1]);
    return result;
}

void report(const char* name, const Result& r, int size, int baud) {
    const double lineRate = baud / 10.0;
    std::printf(
        "%-22s %s  %7.3f s  %8.0f bytes/s (%5.1f%% of the line's %0.0f)  RTS drops %3d  lost %u  "
        "max unread %4d  CPU %.2f s\n",
        name, r.whole ? "whole, in order" : "DAMAGED        ", r.seconds, size / r.seconds,
        100.0 * size / r.seconds / lineRate, lineRate, r.rtsDrops, r.dropped, r.maxUnread,
        r.cpuSeconds);
}

}  // namespace

int main(int argc, char** argv) {
    int size = 65536;
    int baudIndex = 11;
    int stallMs = 400;
    bool throughLink = false;
    bool usage = false;
    for (int i = 1; i < argc; ++i) {
        const bool valued = i + 1 < argc;
        if (std::strcmp(argv[i], "--link") == 0) {
            throughLink = true;
        } else if (valued && std::strcmp(argv[i], "--bytes") == 0) {
            size = std::atoi(argv[++i]);
        } else if (valued && std::strcmp(argv[i], "--baud-index") == 0) {
            baudIndex = std::atoi(argv[++i]);
        } else if (valued && std::strcmp(argv[i], "--stall-ms") == 0) {
            stallMs = std::atoi(argv[++i]);
        } else {
            usage = true;
        }
    }
    if (usage || size <= 0 || baudIndex < 0 || baudIndex > 11 || stallMs < 0) {
        std::fprintf(stderr, "usage: %s [--bytes N] [--baud-index 0..11] [--stall-ms N] [--link]\n",
                     argv[0]);
        return 2;
    }
    constexpr int rates[] = {110,  150,  300,   600,   1200,  2400,
                             4800, 9600, 19200, 38400, 57600, 115200};
    const int baud = rates[baudIndex];
    if (throughLink) {
        std::printf(
            "chess-server text: %d bytes at %d baud through a pseudo-terminal, taken by the "
            "line routines\n",
            size, baud);
        const Result r = runThroughLink(size, static_cast<BaudIndex>(baudIndex));
        report("server-mode terminal", r, size, baud);
        std::printf("characters taken per second: %.0f\n",
                    static_cast<double>(size - static_cast<int>(r.dropped)) / r.seconds);
        return 0;
    }
    std::printf("receive path: %d bytes at %d baud through a pseudo-terminal, RTS flow control\n",
                size, baud);
    report("reader keeping up", runBurst(size, static_cast<BaudIndex>(baudIndex), 0), size, baud);
    char name[40];
    std::snprintf(name, sizeof name, "reader stalling %d ms", stallMs);
    report(name, runBurst(size, static_cast<BaudIndex>(baudIndex), stallMs), size, baud);
    return 0;
}
