// A line that exists only in memory, for tests: the test plays the far end,
// pushing bytes toward the UART and reading back what the UART sent.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/line/serial_line.h"

namespace vantrell {

class MemoryLine : public SerialLine {
  public:
    // The far end: bytes that wait in the line until the UART takes them.
    void push(std::string_view bytes);
    // Everything the UART has sent so far.
    std::string sent() const;
    // Bytes pushed that the UART has not taken yet.
    std::size_t waiting() const;
    bool isOpen() const;
    bool rts() const;
    LineSettings settings() const;
    int timesOpened() const;

    void open(const LineSettings& settings) override;
    void close() override;
    void configure(const LineSettings& settings) override;
    void setRts(bool on) override;
    bool send(std::uint8_t value) override;
    std::optional<std::uint8_t> receive(std::chrono::milliseconds maxWait) override;
    void wake() override;
    LineStatus status() override;

  private:
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::uint8_t> towardUart_;
    std::string fromUart_;
    LineSettings lineSettings_;
    bool opened_ = false;
    bool rtsOn_ = false;
    bool woken_ = false;
    int openCount_ = 0;
};

}  // namespace vantrell
