// A serial device behind the port: a real /dev/ttyS* or /dev/ttyUSB*, or the
// slave side of a pseudo-terminal. It is opened when DTR rises, set to the
// speed and format the program wrote into the UART, and put back as it was
// when DTR drops.
#pragma once

#include <termios.h>

#include <string>

#include "platform/line/serial_line_pumped.h"

namespace vantrell {

class TtyLine : public PumpedLine {
  public:
    explicit TtyLine(std::string devicePath_);
    ~TtyLine() override;

    const std::string& path() const { return devicePath_; }

  protected:
    void openDevice(const LineSettings& settings) override;
    void closeDevice() override;
    void configureDevice(const LineSettings& settings) override;
    void rtsChanged(bool on) override;
    void refreshStatus() override;
    void serve() override;

  private:
    std::string devicePath_;
    int fd_ = -1;
    bool haveSaved_ = false;
    termios saved_{};
};

// The termios speed constant for a standard rate.
speed_t termiosSpeed(int baud);
// `base` in raw mode with the given format and no flow control of the device's
// own (RTS follows the program).
termios rawTermios(termios base, const LineSettings& settings);

}  // namespace vantrell
