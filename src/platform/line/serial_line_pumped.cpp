/*
 * Couples the UART's byte-at-a-time calls to a worker thread that sleeps in poll(), with one mutex
 * over both queues and the status. A byte from send() goes into one queue and an eventfd write
 * brings the worker out of its poll to take it. In the other direction the worker's
 * deliverToUart() notifies the condition variable that receive() waits on. open() prepares the
 * device before the worker exists, and close() joins the worker before the device goes, so serve()
 * has the device to itself from start to end.
 */
#include "platform/line/serial_line_pumped.h"

#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vantrell {

PumpedLine::PumpedLine() : wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

PumpedLine::~PumpedLine() {
    // A derived line closes itself first; this only frees the wake-up.
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

void PumpedLine::open(const LineSettings& lineSettings) {
    // Ends an earlier session first: its worker has to be joined, because assigning to a
    // std::thread that is still joinable terminates the program.
    close();
    {
        std::lock_guard lock(mutex_);
        towardUart_.clear();
        fromUart_.clear();
        lineStatus_ = LineStatus{};
        carrierHeldFor_ = 0;
        handedOut_ = false;
        stopping_ = false;
        opened_ = true;
    }
    // Called without the lock, since a device's openDevice() may call setStatus(), which takes the
    // same non-recursive mutex.
    openDevice(lineSettings);
    worker_ = std::thread([this] { serve(); });
}

void PumpedLine::close() {
    {
        std::lock_guard lock(mutex_);
        if (!opened_) return;
        stopping_ = true;
        arrived_.notify_all();
    }
    // Comes after stopping_ is set, so the worker finds the flag when its poll returns. Joining
    // before closeDevice() keeps the descriptor from being closed, and its number reused, under a
    // running poll or read.
    signalWorker();
    if (worker_.joinable()) worker_.join();
    closeDevice();
    std::lock_guard lock(mutex_);
    opened_ = false;
    towardUart_.clear();
    fromUart_.clear();
    lineStatus_ = LineStatus{};
    carrierHeldFor_ = 0;
    handedOut_ = false;
}

void PumpedLine::configure(const LineSettings& lineSettings) {
    {
        std::lock_guard lock(mutex_);
        if (!opened_) return;
    }
    configureDevice(lineSettings);
}

void PumpedLine::setRts(bool on) {
    {
        std::lock_guard lock(mutex_);
        if (!opened_) return;
    }
    rtsChanged(on);
}

bool PumpedLine::send(std::uint8_t value) {
    {
        std::lock_guard lock(mutex_);
        if (!opened_) return true;  // nothing listens: the byte is gone
        // A refused byte stays with the caller, which has to offer it again; nothing already
        // queued is overwritten.
        if (fromUart_.size() >= fromUartCapacity) return false;
        fromUart_.push_back(value);
    }
    signalWorker();
    return true;
}

// Returns nothing on a timeout, or when wake() came while the queue was empty. The wake is
// remembered in receiveWoken_, so one that arrives before the wait begins still ends it. If a byte
// is there too, the byte is returned and the wake is used up.
std::optional<std::uint8_t> PumpedLine::receive(std::chrono::milliseconds maxWait) {
    std::unique_lock lock(mutex_);
    // The UART asks again only once it has passed the last byte on.
    if (handedOut_ && carrierHeldFor_ > 0) --carrierHeldFor_;
    handedOut_ = false;
    arrived_.wait_for(lock, maxWait, [this] { return receiveWoken_ || !towardUart_.empty(); });
    receiveWoken_ = false;
    if (towardUart_.empty()) return std::nullopt;
    const bool wasFull = towardUart_.size() >= towardUartCapacity;
    const std::uint8_t value = towardUart_.front();
    towardUart_.pop_front();
    handedOut_ = true;
    lock.unlock();
    // With a full queue the worker leaves POLLIN out of its poll, so without this signal it could
    // sleep on while the far end has data waiting.
    if (wasFull) signalWorker();  // there is room to read from the far end again
    return value;
}

void PumpedLine::wake() {
    std::lock_guard lock(mutex_);
    receiveWoken_ = true;
    arrived_.notify_all();
}

LineStatus PumpedLine::status() {
    // Has to run before the lock is taken, because a device's refreshStatus() may call
    // setStatus().
    refreshStatus();
    std::lock_guard lock(mutex_);
    LineStatus shown = lineStatus_;
    if (carrierHeldFor_ > 0) shown.carrier = true;
    return shown;
}

bool PumpedLine::stopRequested() const {
    std::lock_guard lock(mutex_);
    return stopping_;
}

void PumpedLine::signalWorker() {
    // The eventfd counter stays readable until it is read, so a signal sent while the worker is
    // busy ends its next poll at once.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

bool PumpedLine::pollWithWake(std::vector<pollfd>& fds, int timeoutMs) {
    fds.push_back(pollfd{wakeFd_, POLLIN, 0});
    int n;
    do {
        n = ::poll(fds.data(), fds.size(), timeoutMs);
    } while (n < 0 && errno == EINTR);
    const bool woken = (fds.back().revents & POLLIN) != 0;
    fds.pop_back();
    if (woken) {
        std::uint64_t count;
        // Reading sets the counter back to zero, otherwise every later poll would return
        // immediately. Several signals merge into one wake-up, so callers look at the queues
        // afresh instead of counting wake-ups.
        [[maybe_unused]] const ssize_t r = ::read(wakeFd_, &count, sizeof count);
    }
    return !stopRequested();
}

std::size_t PumpedLine::roomTowardUart() const {
    std::lock_guard lock(mutex_);
    // deliverToUart() may overfill the queue, and the unsigned subtraction would then wrap: 260
    // bytes queued against a capacity of 256 must give 0, not a huge number.
    return towardUart_.size() >= towardUartCapacity ? 0 : towardUartCapacity - towardUart_.size();
}

void PumpedLine::deliverToUart(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    std::lock_guard lock(mutex_);
    towardUart_.insert(towardUart_.end(), data, data + size);
    arrived_.notify_all();
}

std::size_t PumpedLine::takeFromUart(std::uint8_t* buffer, std::size_t max) {
    std::lock_guard lock(mutex_);
    const std::size_t n = std::min(max, fromUart_.size());
    std::copy_n(fromUart_.begin(), n, buffer);
    fromUart_.erase(fromUart_.begin(), fromUart_.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
}

std::size_t PumpedLine::waitingFromUart() const {
    std::lock_guard lock(mutex_);
    return fromUart_.size();
}

std::size_t PumpedLine::firstLineFromUart() const {
    std::lock_guard lock(mutex_);
    // The count includes the carriage return: with "ATD\rX" queued the result is 4, so 0 is free
    // to mean that no line is complete.
    const auto end = std::find(fromUart_.begin(), fromUart_.end(), std::uint8_t{'\r'});
    return end == fromUart_.end() ? 0 : static_cast<std::size_t>(end - fromUart_.begin()) + 1;
}

void PumpedLine::setStatus(const LineStatus& status) {
    std::lock_guard lock(mutex_);
    // The carrier goes down behind what came before it: the bytes still queued
    // toward the UART, and the one it has been handed, reach it while the carrier
    // still shows, so that a program that stops at the drop has read them all.
    if (lineStatus_.carrier && !status.carrier)
        carrierHeldFor_ = towardUart_.size() + (handedOut_ ? 1 : 0);
    if (status.carrier) carrierHeldFor_ = 0;
    lineStatus_ = status;
}

// One loop serves both directions, and each can end by itself: after the far end stops sending,
// bytes can still go out unless `untilFarEndGoes` is set. False means the line is closing, and
// whatever is left in the local buffer is then lost.
bool PumpedLine::pumpDescriptor(int fd, bool socket, bool untilFarEndGoes) {
    std::uint8_t outgoing[4096];
    std::size_t outStart = 0;
    std::size_t outEnd = 0;
    bool readable = fd >= 0;  // a line whose device could not be had stays silent
    bool writable = fd >= 0;
    std::vector<pollfd> fds;
    for (;;) {
        // A new batch is taken only when the last has gone completely. If 4 of 10 bytes are
        // accepted, outStart becomes 4 and the next round offers the other 6, which keeps the
        // order.
        if (outStart == outEnd && writable) {
            outStart = 0;
            outEnd = takeFromUart(outgoing, sizeof outgoing);
        }
        // Draining goes on so that send() does not keep refusing bytes once the queue has filled.
        if (!writable) {  // nobody takes bytes any more: they are dropped
            takeFromUart(outgoing, sizeof outgoing);
            outStart = outEnd = 0;
        }
        const std::size_t room = roomTowardUart();
        short events = 0;
        if (readable && room > 0) events |= POLLIN;
        if (writable && outStart < outEnd) events |= POLLOUT;
        // poll() reports POLLHUP and POLLERR even when no events are asked for, so a hung-up
        // descriptor would make this loop spin. A descriptor of -1 is ignored, which leaves just
        // the wake-up to wait for.
        fds.assign(1, pollfd{events ? fd : -1, events, 0});
        if (!pollWithWake(fds, -1)) return false;
        const short got = fds[0].revents;
        if ((events & POLLIN) && (got & (POLLIN | POLLHUP | POLLERR))) {
            std::uint8_t buffer[256];
            // Limited to the room measured above, so the queue does not pass its capacity here;
            // with room for 10, at most 10 bytes are read and the rest stay in the kernel.
            const ssize_t n = ::read(fd, buffer, std::min(room, sizeof buffer));
            if (n > 0) {
                deliverToUart(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                readable = false;  // the far end has gone: end of stream or a hung-up tty
                LineStatus lost = status();
                lost.carrier = false;
                setStatus(lost);
                if (untilFarEndGoes) return true;
            }
        }
        if ((events & POLLOUT) && (got & (POLLOUT | POLLHUP | POLLERR))) {
            const ssize_t n = socket
                                  ? ::send(fd, outgoing + outStart, outEnd - outStart, MSG_NOSIGNAL)
                                  : ::write(fd, outgoing + outStart, outEnd - outStart);
            if (n > 0) {
                outStart += static_cast<std::size_t>(n);
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                writable = false;
                outStart = outEnd = 0;
            }
        }
    }
}

}  // namespace vantrell
