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

TtyLine::TtyLine(std::string path) : devicePath(std::move(path)) {}

TtyLine::~TtyLine() {
    close();
}

void TtyLine::openDevice(const LineSettings& settings) {
    fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        setStatus(LineStatus{});  // nothing there: the line stays dead
        return;
    }
    haveSaved = ::tcgetattr(fd, &saved) == 0;
    applySettings(fd, settings);
    setModemLines(fd, TIOCM_DTR, true);
    LineStatus status{true, true, false, true};  // a device without modem lines is always ready
    readModemInputs(fd, status);
    setStatus(status);
}

void TtyLine::refreshStatus() {
    // The line is opened and closed on the thread that reads its status, so fd
    // cannot change under us. With CLOCAL set a dropped carrier does not hang the
    // device up; only reading DCD shows it.
    LineStatus status;
    if (fd >= 0 && readModemInputs(fd, status)) setStatus(status);
}

void TtyLine::closeDevice() {
    if (fd < 0) return;
    setModemLines(fd, TIOCM_DTR | TIOCM_RTS, false);
    if (haveSaved) ::tcsetattr(fd, TCSANOW, &saved);
    haveSaved = false;
    ::close(fd);
    fd = -1;
}

void TtyLine::configureDevice(const LineSettings& settings) {
    if (fd >= 0) applySettings(fd, settings);
}

void TtyLine::rtsChanged(bool on) {
    if (fd >= 0) setModemLines(fd, TIOCM_RTS, on);
}

void TtyLine::serve() {
    pumpDescriptor(fd, false);
}

}  // namespace vantrell
