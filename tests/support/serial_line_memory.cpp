#include "support/serial_line_memory.h"

namespace vantrell {

void MemoryLine::push(std::string_view bytes) {
    std::lock_guard lock(mutex);
    for (char c : bytes) towardUart.push_back(static_cast<std::uint8_t>(c));
    arrived.notify_all();
}

std::string MemoryLine::sent() const {
    std::lock_guard lock(mutex);
    return fromUart;
}

std::size_t MemoryLine::waiting() const {
    std::lock_guard lock(mutex);
    return towardUart.size();
}

bool MemoryLine::isOpen() const {
    std::lock_guard lock(mutex);
    return opened;
}

bool MemoryLine::rts() const {
    std::lock_guard lock(mutex);
    return rtsOn;
}

LineSettings MemoryLine::settings() const {
    std::lock_guard lock(mutex);
    return lineSettings;
}

int MemoryLine::timesOpened() const {
    std::lock_guard lock(mutex);
    return openCount;
}

void MemoryLine::open(const LineSettings& settings) {
    std::lock_guard lock(mutex);
    opened = true;
    lineSettings = settings;
    ++openCount;
}

void MemoryLine::close() {
    std::lock_guard lock(mutex);
    opened = false;
    rtsOn = false;
}

void MemoryLine::configure(const LineSettings& settings) {
    std::lock_guard lock(mutex);
    lineSettings = settings;
}

void MemoryLine::setRts(bool on) {
    std::lock_guard lock(mutex);
    rtsOn = on;
}

bool MemoryLine::send(std::uint8_t value) {
    std::lock_guard lock(mutex);
    fromUart.push_back(static_cast<char>(value));
    return true;
}

std::optional<std::uint8_t> MemoryLine::receive(std::chrono::milliseconds maxWait) {
    std::unique_lock lock(mutex);
    arrived.wait_for(lock, maxWait, [this] { return woken || !towardUart.empty(); });
    woken = false;
    if (towardUart.empty()) return std::nullopt;
    const std::uint8_t value = towardUart.front();
    towardUart.pop_front();
    return value;
}

void MemoryLine::wake() {
    std::lock_guard lock(mutex);
    woken = true;
    arrived.notify_all();
}

LineStatus MemoryLine::status() {
    std::lock_guard lock(mutex);
    return LineStatus{opened, opened, false, opened};
}

}  // namespace vantrell
