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
#include "serial/uart_driver.h"
#include "serial/uart_tables.h"

namespace {

using namespace vantrell;
using Clock = std::chrono::steady_clock;

// Counts what the driver does to RTS on the way to the machine.
class CountingPortIo : public PortIo {
  public:
    explicit CountingPortIo(PortIo& machine) : inner(machine) {}
    std::uint8_t inb(std::uint16_t port) override { return inner.inb(port); }
    void outb(std::uint16_t port, std::uint8_t value) override {
        if (port == uartPortTable[Com1].modemControl && (value & mcrDtr)) {
            if (value & mcrRts) {
                ++rtsRaised;
            } else {
                ++rtsDropped;
            }
        }
        inner.outb(port, value);
    }
    FarPointer getInterruptVector(std::uint8_t n) override { return inner.getInterruptVector(n); }
    void setInterruptVector(std::uint8_t n, FarPointer a) override {
        inner.setInterruptVector(n, a);
    }
    FarPointer declareInterruptHandler(InterruptRoutine r, void* c) override {
        return inner.declareInterruptHandler(r, c);
    }

    std::atomic<int> rtsDropped{0};
    std::atomic<int> rtsRaised{0};

  private:
    PortIo& inner;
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

// Sends `size` bytes through a pty into COM1 and reads them back; a reader with
// `stallMs` > 0 stops reading for that long after every 8 KiB.
Result runBurst(int size, BaudIndex baud, int stallMs) {
    Result result;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::perror("pseudo-terminal");
        std::exit(1);
    }
    const std::string slave = ::ptsname(master);

    SerialState serial;
    EmulatedPc pc(std::array<std::unique_ptr<SerialLine>, 3>{std::make_unique<TtyLine>(slave),
                                                             nullptr, nullptr});
    CountingPortIo io(pc);
    serial.io = &io;
    openPort(serial, Com1, baud, NoParity, EightDataBits, OneStopBit, HardwareFlowControl);

    std::vector<std::uint8_t> burst(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i)
        burst[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 31 + i / 256);

    const double cpuStart = cpuTime();
    const Clock::time_point start = Clock::now();
    std::thread writer([&] {
        std::size_t done = 0;
        while (done < burst.size()) {
            const ssize_t n = ::write(master, burst.data() + done,
                                      std::min<std::size_t>(4096, burst.size() - done));
            if (n > 0) {
                done += static_cast<std::size_t>(n);
            } else if (errno != EINTR && errno != EAGAIN) {
                break;
            } else {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
    });

    std::size_t received = 0;
    bool inOrder = true;
    const Clock::time_point giveUp = start + std::chrono::seconds(10 + size / 1000);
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
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.cpuSeconds = cpuTime() - cpuStart;
    result.whole = received == burst.size() && inOrder;
    result.rtsDrops = io.rtsDropped;
    result.dropped = serial.ports[Com1].droppedBytes;

    closePort(serial, Com1);
    ::close(master);  // ends a writer still blocked on a burst that did not get through
    writer.join();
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
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--bytes") == 0) size = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--baud-index") == 0) baudIndex = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--stall-ms") == 0) stallMs = std::atoi(argv[i + 1]);
    }
    if (size <= 0 || baudIndex < 0 || baudIndex > 11 || stallMs < 0) {
        std::fprintf(stderr, "usage: %s [--bytes N] [--baud-index 0..11] [--stall-ms N]\n",
                     argv[0]);
        return 2;
    }
    constexpr int rates[] = {110,  150,  300,   600,   1200,  2400,
                             4800, 9600, 19200, 38400, 57600, 115200};
    const int baud = rates[baudIndex];
    std::printf("receive path: %d bytes at %d baud through a pseudo-terminal, RTS flow control\n",
                size, baud);
    report("reader keeping up", runBurst(size, static_cast<BaudIndex>(baudIndex), 0), size, baud);
    char name[40];
    std::snprintf(name, sizeof name, "reader stalling %d ms", stallMs);
    report(name, runBurst(size, static_cast<BaudIndex>(baudIndex), stallMs), size, baud);
    return 0;
}
