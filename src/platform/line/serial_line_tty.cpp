#include "platform/line/serial_line_tty.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace vantrell {
namespace {

// Puts the device into raw mode with the given format.
void applySettings(int fd, const LineSettings& settings) {
    termios t{};
    if (::tcgetattr(fd, &t) != 0) return;
    t = rawTermios(t, settings);
    ::tcsetattr(fd, TCSANOW, &t);
}

// Sets or clears modem-control lines; a pseudo-terminal has none and says so.
void setModemLines(int fd, int bits, bool on) {
    ::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bits);
}

// Reads CTS, DSR, RI and DCD into `status`; false when the device has no modem
// lines to read (a pseudo-terminal) or has gone.
bool readModemInputs(int fd, LineStatus& status) {
    int bits = 0;
    if (::ioctl(fd, TIOCMGET, &bits) != 0) return false;
    status = LineStatus{(bits & TIOCM_CTS) != 0, (bits & TIOCM_DSR) != 0, (bits & TIOCM_RI) != 0,
                        (bits & TIOCM_CD) != 0};
    return true;
}

}  // namespace

termios rawTermios(termios t, const LineSettings& settings) {
    ::cfmakeraw(&t);
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    t.c_cflag |= CLOCAL | CREAD;
    switch (settings.dataBits) {
        case 5:
            t.c_cflag |= CS5;
            break;
        case 6:
            t.c_cflag |= CS6;
            break;
        case 7:
            t.c_cflag |= CS7;
            break;
        default:
            t.c_cflag |= CS8;
            break;
    }
    switch (settings.parity) {
        case LineParity::None:
            break;
        case LineParity::Odd:
            t.c_cflag |= PARENB | PARODD;
            break;
        case LineParity::Even:
            t.c_cflag |= PARENB;
            break;
        case LineParity::Mark:
            t.c_cflag |= PARENB | CMSPAR | PARODD;
            break;
        case LineParity::Space:
            t.c_cflag |= PARENB | CMSPAR;
            break;
    }
    if (settings.stopBits == 2) t.c_cflag |= CSTOPB;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    const speed_t speed = termiosSpeed(settings.baud);
    ::cfsetispeed(&t, speed);
    ::cfsetospeed(&t, speed);
    return t;
}

speed_t termiosSpeed(int baud) {
    switch (baud) {
        case 110:
            return B110;
        case 150:
            return B150;
        case 300:
            return B300;
        case 600:
            return B600;
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        default:
            return B115200;
    }
}

TtyLine::TtyLine(std::string path) : devicePath_(std::move(path)) {}

TtyLine::~TtyLine() {
    close();
}

void TtyLine::openDevice(const LineSettings& settings) {
    fd_ = ::open(devicePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        setStatus(LineStatus{});  // nothing there: the line stays dead
        return;
    }
    haveSaved_ = ::tcgetattr(fd_, &saved_) == 0;
    applySettings(fd_, settings);
    setModemLines(fd_, TIOCM_DTR, true);
    LineStatus status{true, true, false, true};  // a device without modem lines is always ready
    readModemInputs(fd_, status);
    setStatus(status);
}

void TtyLine::refreshStatus() {
    // The line is opened and closed on the thread that reads its status, so fd
    // cannot change under us. With CLOCAL set a dropped carrier does not hang the
    // device up; only reading DCD shows it.
    LineStatus status;
    if (fd_ >= 0 && readModemInputs(fd_, status)) setStatus(status);
}

void TtyLine::closeDevice() {
    if (fd_ < 0) return;
    setModemLines(fd_, TIOCM_DTR | TIOCM_RTS, false);
    if (haveSaved_) ::tcsetattr(fd_, TCSANOW, &saved_);
    haveSaved_ = false;
    ::close(fd_);
    fd_ = -1;
}

void TtyLine::configureDevice(const LineSettings& settings) {
    if (fd_ >= 0) applySettings(fd_, settings);
}

void TtyLine::rtsChanged(bool on) {
    if (fd_ >= 0) setModemLines(fd_, TIOCM_RTS, on);
}

void TtyLine::serve() {
    pumpDescriptor(fd_, false);
}

}  // namespace vantrell
