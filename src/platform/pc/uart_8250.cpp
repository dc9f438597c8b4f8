/*
 * Turns register accesses into calls on a serial line, and bytes from that line into interrupts.
 * Raising DTR opens the line and starts the receiver; dropping it stops the receiver and closes
 * the line. The receiver latches one byte, has the host run the handlers, and goes on once a read
 * of offset 0 has emptied the buffer. Sending has no thread and moves forward only on writes to
 * offset 0 and reads of offset 5. The mutex guards the registers and is released before handlers
 * run and before the line is opened, closed or waited on.
 */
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
    // Zero counts as the full 16-bit range, which also keeps the rate calculation from dividing by
    // zero.
    return divisor == 0 ? 65536 : divisor;
}

}  // namespace

std::chrono::nanoseconds characterTime(std::uint16_t divisor, std::uint8_t lineControl) {
    const int dataBits = 5 + (lineControl & 0x03);
    const int parityBits = (lineControl & 0x08) ? 1 : 0;
    // Stop bits in halves: one, or two (one and a half with five data bits).
    const int stopHalves = (lineControl & 0x04) ? (dataBits == 5 ? 3 : 4) : 2;
    // Half bits keep one and a half stop bits a whole number. Divisor 12 with eight data bits, no
    // parity and one stop bit gives 2 * 9 + 2 = 20 half bits, and 20 * 12 * 10^9 / 230400 is
    // 1041666 ns.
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
        // The logarithm compares ratios, not differences. Divisor 4 gives 28800, equally far from
        // 19200 and 38400 in baud, but the ratio to 38400 is smaller (1.33 against 1.5), so 38400
        // is chosen.
        const double distance = std::fabs(std::log(rate / standard));
        if (distance < best) {
            best = distance;
            settings.baud = standard;
        }
    }
    settings.dataBits = 5 + (lineControl & 0x03);
    // One and a half stop bits are passed on as 2; only characterTime() counts them exactly.
    settings.stopBits = (lineControl & 0x04) ? 2 : 1;
    if ((lineControl & 0x08) == 0) {
        settings.parity = LineParity::None;
    } else {
        constexpr std::array<LineParity, 4> kinds{LineParity::Odd, LineParity::Even,
                                                  LineParity::Mark, LineParity::Space};
        // A line control of 0x1B has the parity bit set and index 1, so it means even parity.
        settings.parity = kinds[(lineControl >> 4) & 0x03];
    }
    return settings;
}

// A null line becomes an UnpluggedLine, so serialLine_ is used without null tests. No thread
// starts until DTR rises.
Uart8250::Uart8250(UartHost& uartHost, int irqLine, HardwareClock& hardwareClock,
                   std::unique_ptr<SerialLine> line, bool receivingThread)
    : host_(uartHost),
      irq_(irqLine),
      clock_(hardwareClock),
      serialLine_(line ? std::move(line) : std::make_unique<UnpluggedLine>()),
      ownThread_(receivingThread) {}

Uart8250::~Uart8250() {
    powerOff();
}

std::uint16_t Uart8250::divisor() const {
    std::lock_guard lock(mutex_);
    return latchDivisor_;
}
std::uint8_t Uart8250::lineControl() const {
    std::lock_guard lock(mutex_);
    return lcr_;
}
std::uint8_t Uart8250::modemControl() const {
    std::lock_guard lock(mutex_);
    return mcr_;
}
LineSettings Uart8250::lineSettings() const {
    std::lock_guard lock(mutex_);
    return lineSettingsFor(latchDivisor_, lcr_);
}

bool Uart8250::updateInterruptLine() {
    const bool high = (ier_ & ierReceived) && (lsr_ & lsrDataReady) && (mcr_ & mcrOut2);
    // Only the step from low to high is a request. While a byte stays unread the line stays high,
    // so a further byte requests nothing until the line has dropped.
    const bool rose = high && !interruptLineHigh_;
    interruptLineHigh_ = high;
    if (rose) host_.requestInterrupt(irq_);
    return rose;
}

std::uint8_t Uart8250::read(int offset) {
    std::unique_lock lock(mutex_);
    const bool dlab = (lcr_ & lcrDlab) != 0;
    switch (offset) {
        case 0: {
            if (dlab) return static_cast<std::uint8_t>(latchDivisor_ & 0xFF);
            const std::uint8_t value = rbr_;
            lsr_ = static_cast<std::uint8_t>(lsr_ & ~lsrDataReady);
            // With data ready just cleared the line can only fall, so the result needs no check.
            updateInterruptLine();
            changed_.notify_all();
            return value;
        }
        case 1:
            return dlab ? static_cast<std::uint8_t>(latchDivisor_ >> 8) : ier_;
        case 2:
            return ((ier_ & ierReceived) && (lsr_ & lsrDataReady)) ? iirReceived : iirNone;
        case 3:
            return lcr_;
        case 4:
            return mcr_;
        case 5: {
            if (!transmitPending_ && clock_.now() < transmitterBusyUntil_) {
                clock_.pollUntil(transmitterBusyUntil_);
            }
            flushTransmitter();
            std::uint8_t value = lsr_;
            // lsr_ never stores the two transmitter bits; they are worked out from the clock at
            // each read.
            if (!transmitPending_ && clock_.now() >= transmitterBusyUntil_) {
                value |= lsrHoldingEmpty | lsrTransmitterEmpty;
            }
            lsr_ = static_cast<std::uint8_t>(lsr_ & ~lsrOverrun);
            return value;
        }
        case 6:
            // readModemStatus() takes the mutex itself, and it is not recursive.
            lock.unlock();
            return readModemStatus();
        case 7:
            return scratch_;
        default:
            return 0xFF;
    }
}

void Uart8250::write(int offset, std::uint8_t value) {
    std::unique_lock lock(mutex_);
    const bool dlab = (lcr_ & lcrDlab) != 0;
    bool rose = false;
    bool formatChanged = false;
    std::uint8_t oldMcr = mcr_;
    switch (offset) {
        case 0:
            if (dlab) {
                latchDivisor_ = static_cast<std::uint16_t>((latchDivisor_ & 0xFF00) | value);
                formatChanged = true;
            } else {
                transmit(value);
            }
            break;
        case 1:
            if (dlab) {
                latchDivisor_ = static_cast<std::uint16_t>((latchDivisor_ & 0x00FF) | (value << 8));
                formatChanged = true;
            } else {
                ier_ = value & 0x0F;
                // Enabling the interrupt while an unread byte waits raises the line at once.
                rose = updateInterruptLine();
            }
            break;
        case 3:
            lcr_ = value;
            formatChanged = true;
            break;
        case 4:
            mcr_ = value & 0x1F;
            rose = updateInterruptLine();
            changed_.notify_all();
            break;
        case 7:
            scratch_ = value;
            break;
        default:  // the FIFO control of later chips, and the status registers
            break;
    }
    const std::uint8_t newMcr = mcr_;
    // stopReceiver() joins a thread that needs this mutex to leave its loop, so the work below
    // must run without it.
    lock.unlock();

    if (offset == 4) {
        // DTR raised or dropped, or RTS changed.
        if (!(oldMcr & mcrDtr) && (newMcr & mcrDtr)) {
            const LineSettings settings = lineSettings();
            serialLine_->open(settings);
            serialLine_->setRts((newMcr & mcrRts) != 0);
            {
                // The receiver takes nothing until lineOpen_ is set, and the first byte is due at
                // once.
                std::lock_guard relock(mutex_);
                lineOpen_ = true;
                appliedSettings_ = settings;
                nextByteAt_ = clock_.now();
            }
            startReceiver();
        } else if ((oldMcr & mcrDtr) && !(newMcr & mcrDtr)) {
            // The receiver must be out of serialLine_->receive() before the line is closed.
            stopReceiver();
            serialLine_->close();
            std::lock_guard relock(mutex_);
            lineOpen_ = false;
            transmitPending_ = false;
        } else if (((oldMcr ^ newMcr) & mcrRts) && (newMcr & mcrDtr)) {
            // With DTR low an RTS change is only stored; the next rise of DTR passes it on.
            serialLine_->setRts((newMcr & mcrRts) != 0);
        }
    }
    if (formatChanged) configureLine();
    if (rose) {
        if (ownThread_) {
            interruptsChanged();
        } else {
            host_.deliverInterrupts();
        }
    }
}

void Uart8250::configureLine() {
    std::unique_lock lock(mutex_);
    // While DLAB is set the divisor may be half written, so the line hears of it when a line
    // control write clears that bit.
    if (!lineOpen_ || (lcr_ & lcrDlab)) return;
    const LineSettings settings = lineSettingsFor(latchDivisor_, lcr_);
    // Divisors 12 and 13 both round to 9600 baud, and such a change leaves the line alone.
    if (settings == appliedSettings_) return;
    appliedSettings_ = settings;
    lock.unlock();
    serialLine_->configure(settings);
}

void Uart8250::transmit(std::uint8_t value) {
    // A byte written while the previous one still waits replaces it, as in the chip.
    pendingByte_ = value;
    transmitPending_ = true;
    flushTransmitter();
}

void Uart8250::flushTransmitter() {
    if (!transmitPending_) return;
    const HardwareClock::Time now = clock_.now();
    if (now < transmitterBusyUntil_) return;
    // With the line closed the byte is dropped but still takes its character time, so a polling
    // program sees the usual pace.
    if (lineOpen_ && !serialLine_->send(pendingByte_)) return;  // the line is full: try later
    transmitPending_ = false;
    transmitterBusyUntil_ = now + characterTime(latchDivisor_, lcr_);
}

std::uint8_t Uart8250::readModemStatus() {
    const LineStatus status = serialLine_->status();
    std::lock_guard lock(mutex_);
    std::uint8_t lines = 0;
    const bool loopback = (mcr_ & 0x10) != 0;
    if (loopback ? (mcr_ & mcrRts) : status.cts) lines |= 0x10;
    if (loopback ? (mcr_ & mcrDtr) : status.dsr) lines |= 0x20;
    if (loopback ? (mcr_ & 0x04) : status.ring) lines |= 0x40;
    if (loopback ? (mcr_ & mcrOut2) : status.carrier) lines |= 0x80;
    // Changes are measured against the last read, so a line that went up and down in between shows
    // none, except as the ring bit allows. In loopback, a modem control of 0x1B after all lines
    // were low reads as 0xBB, then as 0xB0.
    const std::uint8_t changedLines = lines ^ msrLines_;
    if (changedLines & 0x10) msrDeltas_ |= 0x01;
    if (changedLines & 0x20) msrDeltas_ |= 0x02;
    if ((msrLines_ & 0x40) && !(lines & 0x40)) msrDeltas_ |= 0x04;  // trailing edge of ring
    if (changedLines & 0x80) msrDeltas_ |= 0x08;
    msrLines_ = lines;
    const std::uint8_t value = lines | msrDeltas_;
    msrDeltas_ = 0;
    return value;
}

void Uart8250::latch(std::uint8_t value) {
    // The receiving thread waits for an empty buffer, so only bytes handed in through receive()
    // can overrun.
    if (lsr_ & lsrDataReady) lsr_ |= lsrOverrun;  // the unread byte is lost
    rbr_ = value;
    lsr_ |= lsrDataReady;
    // The byte's slot on the line starts when the last one's ended, unless the
    // line has been idle since: a receiver that woke a little late keeps the
    // line's rate instead of losing the time it overslept.
    const std::chrono::nanoseconds slotLength = characterTime(latchDivisor_, lcr_);
    const HardwareClock::Time now = clock_.now();
    HardwareClock::Time slot = nextByteAt_;
    // With slots of 1.04 ms, a byte due at 0 but taken at 0.2 ms makes the next one due at 1.04
    // ms; taken at 5 ms, it makes it 6.04 ms.
    if (now - slot >= slotLength) slot = now;
    nextByteAt_ = slot + slotLength;
}

void Uart8250::receive(std::uint8_t value) {
    {
        std::lock_guard lock(mutex_);
        latch(value);
        updateInterruptLine();
    }
    host_.deliverInterrupts();
}

void Uart8250::interruptsChanged() {
    if (!ownThread_) {
        host_.deliverInterrupts();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        if (!receiver_.joinable()) return;
        kicked_ = true;
        changed_.notify_all();
    }
    // The notification does not reach a thread blocked inside serialLine_->receive(), so the line
    // is woken as well.
    serialLine_->wake();
}

bool Uart8250::canTakeByte() const {
    return lineOpen_ && !(lsr_ & lsrDataReady) && (mcr_ & mcrRts);
}

void Uart8250::startReceiver() {
    if (!ownThread_) return;
    std::thread old;
    {
        std::lock_guard lock(mutex_);
        // A receiver stopped by its own handler could not join itself, so its handle may still be
        // here. Assigning a new thread over a joinable one would end the program.
        old = std::move(receiver_);
    }
    if (old.joinable()) old.join();
    std::lock_guard lock(mutex_);
    stopping_ = false;
    kicked_ = true;  // a byte may already wait in the receive buffer
    receiver_ = std::thread([this] { receiverLoop(); });
}

void Uart8250::stopReceiver() {
    std::thread running;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        changed_.notify_all();
        // When a handler on the receiver's thread drops DTR, the loop ends after that handler
        // returns, and the handle is joined later.
        if (receiver_.joinable() && receiver_.get_id() != std::this_thread::get_id()) {
            running = std::move(receiver_);
        }
    }
    serialLine_->wake();
    if (running.joinable()) running.join();
}

void Uart8250::powerOff() {
    const std::uint8_t old = modemControl();
    // This takes the normal path for dropping DTR; what follows joins a receiver that had stopped
    // itself earlier.
    if (old & mcrDtr) write(4, 0);
    std::thread ended;
    {
        std::lock_guard lock(mutex_);
        if (receiver_.joinable() && receiver_.get_id() != std::this_thread::get_id()) {
            ended = std::move(receiver_);
        }
    }
    if (ended.joinable()) ended.join();
}

void Uart8250::receiverLoop() {
    // Waits of a character time (87 us at 115200 baud) need a timer that does
    // not round them up by the usual 50 us.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (kicked_) {
            // Cleared before the handlers run, so a kick that arrives meanwhile is kept for the
            // next round.
            kicked_ = false;
            lock.unlock();
            host_.deliverInterrupts();
            lock.lock();
            continue;
        }
        if (!canTakeByte()) {
            changed_.wait(lock, [this] { return stopping_ || kicked_ || canTakeByte(); });
            continue;
        }
        if (clock_.now() < nextByteAt_) {
            // The line delivers no faster than the rate in the divisor latch.
            clock_.waitUntil(lock, changed_, nextByteAt_, [this] { return stopping_ || kicked_; });
            continue;
        }
        // The program can use the registers during this wait, and the 100 ms limit brings the loop
        // back to its stop test even on a silent line.
        lock.unlock();
        const std::optional<std::uint8_t> value =
            serialLine_->receive(std::chrono::milliseconds(100));
        lock.lock();
        if (!value || stopping_) continue;  // a byte taken while stopping is dropped with the line
        latch(*value);
        if (updateInterruptLine()) {
            lock.unlock();
            host_.deliverInterrupts();
            lock.lock();
        }
    }
}

}  // namespace vantrell
