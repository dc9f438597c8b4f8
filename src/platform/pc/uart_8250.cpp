#include "platform/pc/uart_8250.h"

#include <sys/prctl.h>

#include <array>
#include <cmath>

namespace vantrell {
namespace {

// Register bits.
constexpr std::uint8_t lcrDlab = 0x80;
constexpr std::uint8_t ierReceived = 0x01;
constexpr std::uint8_t mcrDtr = 0x01;
constexpr std::uint8_t mcrRts = 0x02;
constexpr std::uint8_t mcrOut2 = 0x08;
constexpr std::uint8_t lsrDataReady = 0x01;
constexpr std::uint8_t lsrOverrun = 0x02;
constexpr std::uint8_t lsrHoldingEmpty = 0x20;
constexpr std::uint8_t lsrTransmitterEmpty = 0x40;
constexpr std::uint8_t iirNone = 0x01;
constexpr std::uint8_t iirReceived = 0x04;

constexpr long long uartClock = 115200;  // the rate a divisor of 1 gives
constexpr std::array<int, 12> standardRates{110,  150,  300,   600,   1200,  2400,
                                            4800, 9600, 19200, 38400, 57600, 115200};

long long effectiveDivisor(std::uint16_t divisor) {
    return divisor == 0 ? 65536 : divisor;
}

}  // namespace

std::chrono::nanoseconds characterTime(std::uint16_t divisor, std::uint8_t lineControl) {
    const int dataBits = 5 + (lineControl & 0x03);
    const int parityBits = (lineControl & 0x08) ? 1 : 0;
    // Stop bits in halves: one, or two (one and a half with five data bits).
    const int stopHalves = (lineControl & 0x04) ? (dataBits == 5 ? 3 : 4) : 2;
    const long long halfBits = 2LL * (1 + dataBits + parityBits) + stopHalves;
    return std::chrono::nanoseconds(halfBits * effectiveDivisor(divisor) * 1'000'000'000LL /
                                    (2 * uartClock));
}

LineSettings lineSettingsFor(std::uint16_t divisor, std::uint8_t lineControl) {
    LineSettings settings;
    const double rate =
        static_cast<double>(uartClock) / static_cast<double>(effectiveDivisor(divisor));
    double best = 1e300;
    for (int standard : standardRates) {
        const double distance = std::fabs(std::log(rate / standard));
        if (distance < best) {
            best = distance;
            settings.baud = standard;
        }
    }
    settings.dataBits = 5 + (lineControl & 0x03);
    settings.stopBits = (lineControl & 0x04) ? 2 : 1;
    if ((lineControl & 0x08) == 0) {
        settings.parity = LineParity::None;
    } else {
        constexpr std::array<LineParity, 4> kinds{LineParity::Odd, LineParity::Even,
                                                  LineParity::Mark, LineParity::Space};
        settings.parity = kinds[(lineControl >> 4) & 0x03];
    }
    return settings;
}

Uart8250::Uart8250(UartHost& uartHost, int irqLine, HardwareClock& hardwareClock,
                   std::unique_ptr<SerialLine> line, bool receivingThread)
    : host(uartHost),
      irq(irqLine),
      clock(hardwareClock),
      serialLine(line ? std::move(line) : std::make_unique<UnpluggedLine>()),
      ownThread(receivingThread) {}

Uart8250::~Uart8250() {
    powerOff();
}

std::uint16_t Uart8250::divisor() const {
    std::lock_guard lock(mutex);
    return latchDivisor;
}
std::uint8_t Uart8250::lineControl() const {
    std::lock_guard lock(mutex);
    return lcr;
}
std::uint8_t Uart8250::modemControl() const {
    std::lock_guard lock(mutex);
    return mcr;
}
LineSettings Uart8250::lineSettings() const {
    std::lock_guard lock(mutex);
    return lineSettingsFor(latchDivisor, lcr);
}

bool Uart8250::updateInterruptLine() {
    const bool high = (ier & ierReceived) && (lsr & lsrDataReady) && (mcr & mcrOut2);
    const bool rose = high && !interruptLineHigh;
    interruptLineHigh = high;
    if (rose) host.requestInterrupt(irq);
    return rose;
}

std::uint8_t Uart8250::read(int offset) {
    std::unique_lock lock(mutex);
    const bool dlab = (lcr & lcrDlab) != 0;
    switch (offset) {
        case 0: {
            if (dlab) return static_cast<std::uint8_t>(latchDivisor & 0xFF);
            const std::uint8_t value = rbr;
            lsr = static_cast<std::uint8_t>(lsr & ~lsrDataReady);
            updateInterruptLine();
            changed.notify_all();
            return value;
        }
        case 1:
            return dlab ? static_cast<std::uint8_t>(latchDivisor >> 8) : ier;
        case 2:
            return ((ier & ierReceived) && (lsr & lsrDataReady)) ? iirReceived : iirNone;
        case 3:
            return lcr;
        case 4:
            return mcr;
        case 5: {
            if (!transmitPending && clock.now() < transmitterBusyUntil) {
                clock.pollUntil(transmitterBusyUntil);
            }
            flushTransmitter();
            std::uint8_t value = lsr;
            if (!transmitPending && clock.now() >= transmitterBusyUntil) {
                value |= lsrHoldingEmpty | lsrTransmitterEmpty;
            }
            lsr = static_cast<std::uint8_t>(lsr & ~lsrOverrun);
            return value;
        }
        case 6:
            lock.unlock();
            return readModemStatus();
        case 7:
            return scratch;
        default:
            return 0xFF;
    }
}

void Uart8250::write(int offset, std::uint8_t value) {
    std::unique_lock lock(mutex);
    const bool dlab = (lcr & lcrDlab) != 0;
    bool rose = false;
    bool formatChanged = false;
    std::uint8_t oldMcr = mcr;
    switch (offset) {
        case 0:
            if (dlab) {
                latchDivisor = static_cast<std::uint16_t>((latchDivisor & 0xFF00) | value);
                formatChanged = true;
            } else {
                transmit(value);
            }
            break;
        case 1:
            if (dlab) {
                latchDivisor = static_cast<std::uint16_t>((latchDivisor & 0x00FF) | (value << 8));
                formatChanged = true;
            } else {
                ier = value & 0x0F;
                rose = updateInterruptLine();
            }
            break;
        case 3:
            lcr = value;
            formatChanged = true;
            break;
        case 4:
            mcr = value & 0x1F;
            rose = updateInterruptLine();
            changed.notify_all();
            break;
        case 7:
            scratch = value;
            break;
        default:  // the FIFO control of later chips, and the status registers
            break;
    }
    const std::uint8_t newMcr = mcr;
    lock.unlock();

    if (offset == 4) {
        // DTR raised or dropped, or RTS changed.
        if (!(oldMcr & mcrDtr) && (newMcr & mcrDtr)) {
            const LineSettings settings = lineSettings();
            serialLine->open(settings);
            serialLine->setRts((newMcr & mcrRts) != 0);
            {
                std::lock_guard relock(mutex);
                lineOpen = true;
                appliedSettings = settings;
                nextByteAt = clock.now();
            }
            startReceiver();
        } else if ((oldMcr & mcrDtr) && !(newMcr & mcrDtr)) {
            stopReceiver();
            serialLine->close();
            std::lock_guard relock(mutex);
            lineOpen = false;
            transmitPending = false;
        } else if (((oldMcr ^ newMcr) & mcrRts) && (newMcr & mcrDtr)) {
            serialLine->setRts((newMcr & mcrRts) != 0);
        }
    }
    if (formatChanged) configureLine();
    if (rose) {
        if (ownThread) {
            interruptsChanged();
        } else {
            host.deliverInterrupts();
        }
    }
}

void Uart8250::configureLine() {
    std::unique_lock lock(mutex);
    if (!lineOpen || (lcr & lcrDlab)) return;
    const LineSettings settings = lineSettingsFor(latchDivisor, lcr);
    if (settings == appliedSettings) return;
    appliedSettings = settings;
    lock.unlock();
    serialLine->configure(settings);
}

void Uart8250::transmit(std::uint8_t value) {
    // A byte written while the previous one still waits replaces it, as in the chip.
    pendingByte = value;
    transmitPending = true;
    flushTransmitter();
}

void Uart8250::flushTransmitter() {
    if (!transmitPending) return;
    const HardwareClock::Time now = clock.now();
    if (now < transmitterBusyUntil) return;
    if (lineOpen && !serialLine->send(pendingByte)) return;  // the line is full: try later
    transmitPending = false;
    transmitterBusyUntil = now + characterTime(latchDivisor, lcr);
}

std::uint8_t Uart8250::readModemStatus() {
    const LineStatus status = serialLine->status();
    std::lock_guard lock(mutex);
    std::uint8_t lines = 0;
    const bool loopback = (mcr & 0x10) != 0;
    if (loopback ? (mcr & mcrRts) : status.cts) lines |= 0x10;
    if (loopback ? (mcr & mcrDtr) : status.dsr) lines |= 0x20;
    if (loopback ? (mcr & 0x04) : status.ring) lines |= 0x40;
    if (loopback ? (mcr & mcrOut2) : status.carrier) lines |= 0x80;
    const std::uint8_t changedLines = lines ^ msrLines;
    if (changedLines & 0x10) msrDeltas |= 0x01;
    if (changedLines & 0x20) msrDeltas |= 0x02;
    if ((msrLines & 0x40) && !(lines & 0x40)) msrDeltas |= 0x04;  // trailing edge of ring
    if (changedLines & 0x80) msrDeltas |= 0x08;
    msrLines = lines;
    const std::uint8_t value = lines | msrDeltas;
    msrDeltas = 0;
    return value;
}

void Uart8250::latch(std::uint8_t value) {
    if (lsr & lsrDataReady) lsr |= lsrOverrun;  // the unread byte is lost
    rbr = value;
    lsr |= lsrDataReady;
    // The byte's slot on the line starts when the last one's ended, unless the
    // line has been idle since: a receiver that woke a little late keeps the
    // line's rate instead of losing the time it overslept.
    const std::chrono::nanoseconds slotLength = characterTime(latchDivisor, lcr);
    const HardwareClock::Time now = clock.now();
    HardwareClock::Time slot = nextByteAt;
    if (now - slot >= slotLength) slot = now;
    nextByteAt = slot + slotLength;
}

void Uart8250::receive(std::uint8_t value) {
    {
        std::lock_guard lock(mutex);
        latch(value);
        updateInterruptLine();
    }
    host.deliverInterrupts();
}

void Uart8250::interruptsChanged() {
    if (!ownThread) {
        host.deliverInterrupts();
        return;
    }
    {
        std::lock_guard lock(mutex);
        if (!receiver.joinable()) return;
        kicked = true;
        changed.notify_all();
    }
    serialLine->wake();
}

bool Uart8250::canTakeByte() const {
    return lineOpen && !(lsr & lsrDataReady) && (mcr & mcrRts);
}

void Uart8250::startReceiver() {
    if (!ownThread) return;
    std::thread old;
    {
        std::lock_guard lock(mutex);
        old = std::move(receiver);
    }
    if (old.joinable()) old.join();
    std::lock_guard lock(mutex);
    stopping = false;
    kicked = true;  // a byte may already wait in the receive buffer
    receiver = std::thread([this] { receiverLoop(); });
}

void Uart8250::stopReceiver() {
    std::thread running;
    {
        std::lock_guard lock(mutex);
        stopping = true;
        changed.notify_all();
        if (receiver.joinable() && receiver.get_id() != std::this_thread::get_id()) {
            running = std::move(receiver);
        }
    }
    serialLine->wake();
    if (running.joinable()) running.join();
}

void Uart8250::powerOff() {
    const std::uint8_t old = modemControl();
    if (old & mcrDtr) write(4, 0);
    std::thread ended;
    {
        std::lock_guard lock(mutex);
        if (receiver.joinable() && receiver.get_id() != std::this_thread::get_id()) {
            ended = std::move(receiver);
        }
    }
    if (ended.joinable()) ended.join();
}

void Uart8250::receiverLoop() {
    // Waits of a character time (87 us at 115200 baud) need a timer that does
    // not round them up by the usual 50 us.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    std::unique_lock lock(mutex);
    while (!stopping) {
        if (kicked) {
            kicked = false;
            lock.unlock();
            host.deliverInterrupts();
            lock.lock();
            continue;
        }
        if (!canTakeByte()) {
            changed.wait(lock, [this] { return stopping || kicked || canTakeByte(); });
            continue;
        }
        if (clock.now() < nextByteAt) {
            // The line delivers no faster than the rate in the divisor latch.
            clock.waitUntil(lock, changed, nextByteAt, [this] { return stopping || kicked; });
            continue;
        }
        lock.unlock();
        const std::optional<std::uint8_t> value =
            serialLine->receive(std::chrono::milliseconds(100));
        lock.lock();
        if (!value || stopping) continue;  // a byte taken while stopping is dropped with the line
        latch(*value);
        if (updateInterruptLine()) {
            lock.unlock();
            host.deliverInterrupts();
            lock.lock();
        }
    }
}

}  // namespace vantrell
