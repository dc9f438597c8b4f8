// A PortIo that passes everything on to another one and keeps a readable trace
// of each port access and vector service, such as "out 3FB 80" or "get 0C".
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "serial/port_io.h"

namespace vantrell {

class RecordingPortIo : public PortIo {
  public:
    explicit RecordingPortIo(PortIo& machine) : inner_(machine) {}

    std::uint8_t inb(std::uint16_t port) override {
        const std::uint8_t value = inner_.inb(port);
        record("in %X -> %02X", port, value);
        return value;
    }
    void outb(std::uint16_t port, std::uint8_t value) override {
        record("out %X %02X", port, value);
        inner_.outb(port, value);
    }
    FarPointer getInterruptVector(std::uint8_t number) override {
        record("get %02X", number);
        return inner_.getInterruptVector(number);
    }
    void setInterruptVector(std::uint8_t number, FarPointer address) override {
        record("set %02X %04X:%04X", number, address.segment, address.offset);
        inner_.setInterruptVector(number, address);
    }
    FarPointer declareInterruptHandler(InterruptRoutine routine, void* context) override {
        return inner_.declareInterruptHandler(routine, context);
    }

    // The trace so far, emptied.
    std::vector<std::string> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(trace_, {});
    }
    // How many entries of the trace so far are exactly `entry`.
    int count(const std::string& entry) {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const std::string& e : trace_) n += e == entry;
        return n;
    }

  private:
    template <typename... Args>
    void record(const char* format, Args... args) {
        char text[64];
        std::snprintf(text, sizeof text, format, static_cast<unsigned>(args)...);
        std::lock_guard lock(mutex_);
        trace_.emplace_back(text);
    }

    PortIo& inner_;
    std::mutex mutex_;
    std::vector<std::string> trace_;
};

}  // namespace vantrell
