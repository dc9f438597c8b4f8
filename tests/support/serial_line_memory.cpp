/*
 * Joins two threads through one mutex: the test queues bytes that receive() takes one at a time,
 * and send() collects the bytes going the other way. The state set by open(), configure() and
 * setRts() is kept for the test to read back. Each method takes the lock, so getters return copies
 * and not references.
 */
#include "support/serial_line_memory.h"

namespace vantrell {

void MemoryLine::push(std::string_view bytes) {
    std::lock_guard lock(mutex_);
    for (char c : bytes) towardUart_.push_back(static_cast<std::uint8_t>(c));
    arrived_.notify_all();
}

std::string MemoryLine::sent() const {
    std::lock_guard lock(mutex_);
    return fromUart_;
}

std::size_t MemoryLine::waiting() const {
    std::lock_guard lock(mutex_);
    return towardUart_.size();
}

bool MemoryLine::isOpen() const {
    std::lock_guard lock(mutex_);
    return opened_;
}

bool MemoryLine::rts() const {
    std::lock_guard lock(mutex_);
    return rtsOn_;
}

LineSettings MemoryLine::settings() const {
    std::lock_guard lock(mutex_);
    return lineSettings_;
}

int MemoryLine::timesOpened() const {
    std::lock_guard lock(mutex_);
    return openCount_;
}

void MemoryLine::open(const LineSettings& settings) {
    std::lock_guard lock(mutex_);
    opened_ = true;
    lineSettings_ = settings;
    ++openCount_;
}

void MemoryLine::close() {
    std::lock_guard lock(mutex_);
    opened_ = false;
    // Closing drops RTS too, but bytes in both directions and the open count stay.
    rtsOn_ = false;
}

void MemoryLine::configure(const LineSettings& settings) {
    std::lock_guard lock(mutex_);
    lineSettings_ = settings;
}

void MemoryLine::setRts(bool on) {
    std::lock_guard lock(mutex_);
    rtsOn_ = on;
}

bool MemoryLine::send(std::uint8_t value) {
    std::lock_guard lock(mutex_);
    fromUart_.push_back(static_cast<char>(value));
    return true;
}

std::optional<std::uint8_t> MemoryLine::receive(std::chrono::milliseconds maxWait) {
    std::unique_lock lock(mutex_);
    // The condition is checked before sleeping, so a push() or wake() that came earlier is not
    // lost.
    arrived_.wait_for(lock, maxWait, [this] { return woken_ || !towardUart_.empty(); });
    // One wake() ends one wait at most. The flag is cleared even when a byte is returned, and a
    // queued byte wins over the wake.
    woken_ = false;
    if (towardUart_.empty()) return std::nullopt;
    const std::uint8_t value = towardUart_.front();
    towardUart_.pop_front();
    return value;
}

void MemoryLine::wake() {
    std::lock_guard lock(mutex_);
    woken_ = true;
    arrived_.notify_all();
}

LineStatus MemoryLine::status() {
    std::lock_guard lock(mutex_);
    return LineStatus{opened_, opened_, false, opened_};
}

}  // namespace vantrell
