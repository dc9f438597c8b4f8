// The line behind an emulated UART: what is plugged into the COM port. Raising
// DTR opens it (a device is opened, a connection made, a modem switched on),
// dropping DTR closes it. Bytes from the far end wait in the line until the UART
// takes them.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

namespace vantrell {

enum class LineParity : std::uint8_t { None, Odd, Even, Mark, Space };

// The line format the program wrote into the UART.
struct LineSettings {
    int baud = 9600;  // the standard rate nearest to 115200 / divisor
    int dataBits = 8;
    LineParity parity = LineParity::None;
    int stopBits = 1;

    friend bool operator==(const LineSettings&, const LineSettings&) = default;
};

// The modem-status inputs of the port.
struct LineStatus {
    bool cts = false;
    bool dsr = false;
    bool ring = false;
    bool carrier = false;
};

class SerialLine {
  public:
    virtual ~SerialLine() = default;

    // DTR raised: the line comes up with these settings.
    virtual void open(const LineSettings& settings) = 0;
    // DTR dropped: the line is closed and any device it used is restored.
    virtual void close() = 0;
    // The program changed the line format while the line is open.
    virtual void configure(const LineSettings& settings) = 0;
    // RTS follows the modem-control register.
    virtual void setRts(bool on) = 0;

    // Hands one byte to the line; false when it has no room for it now.
    virtual bool send(std::uint8_t value) = 0;
    // The next byte from the far end, waiting at most `maxWait`; none when nothing
    // came (or when wake() was called).
    virtual std::optional<std::uint8_t> receive(std::chrono::milliseconds maxWait) = 0;
    // Makes a receive() in progress return at once.
    virtual void wake() = 0;

    virtual LineStatus status() = 0;
};

// A port with nothing plugged in: it never receives and swallows what is sent.
class UnpluggedLine : public SerialLine {
  public:
    void open(const LineSettings&) override {}
    void close() override {}
    void configure(const LineSettings&) override {}
    void setRts(bool) override {}
    bool send(std::uint8_t) override { return true; }
    std::optional<std::uint8_t> receive(std::chrono::milliseconds maxWait) override {
        std::unique_lock lock(mutex_);
        woken_.wait_for(lock, maxWait, [this] { return wakeCalled_; });
        wakeCalled_ = false;
        return std::nullopt;
    }
    void wake() override {
        std::lock_guard lock(mutex_);
        wakeCalled_ = true;
        woken_.notify_all();
    }
    LineStatus status() override { return {}; }

  private:
    std::mutex mutex_;
    std::condition_variable woken_;
    bool wakeCalled_ = false;
};

}  // namespace vantrell
