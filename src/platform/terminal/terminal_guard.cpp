/*
 * Holds the terminal's saved modes and a restore text in one static record and replays them on
 * exit, on a signal or on request. saveModes() comes first, then arm(), then any additions. The
 * armed flag is what all ways out share: restoreNow() takes it with an exchange, so whichever
 * comes first restores and the others do nothing.
 */
#include "platform/terminal/terminal_guard.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "board/write_all.h"

namespace vantrell::terminal_guard {

namespace {

constexpr std::size_t maxRestoreText = 512;

// What a restore needs; written before arming, read by the handlers.
struct GuardRecord {
    std::atomic<bool> armed{false};
    std::atomic<bool> handlersInstalled{false};
    bool haveModes = false;
    int fd = -1;
    termios modes{};
    char text[maxRestoreText]{};
    std::size_t length = 0;
};

GuardRecord& record() {
    // saveModes() calls this before it installs the handlers, so they find the record already
    // built.
    static GuardRecord r;
    return r;
}

void onSignal(int sig) {
    // The restore makes system calls that can change errno under the interrupted code.
    const int savedErrno = errno;
    restoreNow();
    errno = savedErrno;
    // Die of the same signal, so the parent sees why the program ended.
    signal(sig, SIG_DFL);
    // The signal is blocked while its handler runs, so this one takes effect on return, now with
    // the default action.
    raise(sig);
}

void onExit() {
    restoreNow();
}

void installHandlers() {
    if (record().handlersInstalled.exchange(true)) return;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        // Blocking all three keeps a second signal from interrupting a restore under way.
        sigaddset(&action.sa_mask, sig);
    }
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        sigaction(sig, nullptr, &old);
        // A signal the caller chose to ignore (nohup) stays ignored.
        if (old.sa_handler == SIG_IGN) continue;
        sigaction(sig, &action, nullptr);
    }
    std::atexit(onExit);
}

}  // namespace

void saveModes(int fd) {
    GuardRecord& r = record();
    r.fd = fd;
    r.haveModes = tcgetattr(fd, &r.modes) == 0;
    installHandlers();
}

void arm(std::string_view restoreText) {
    GuardRecord& r = record();
    r.armed = false;
    r.length = 0;
    addRestoreText(restoreText);
    r.armed = true;
}

void addRestoreText(std::string_view text) {
    GuardRecord& r = record();
    // Disarmed during the copy, so a handler cannot write out half-updated text; the earlier state
    // is put back afterwards.
    const bool wasArmed = r.armed.exchange(false);
    // Text beyond the buffer is cut: with 500 bytes held, 12 of a further 20 are kept.
    const std::size_t n = std::min(text.size(), maxRestoreText - r.length);
    std::memcpy(r.text + r.length, text.data(), n);
    r.length += n;
    r.armed = wasArmed;
}

void restoreNow() {
    GuardRecord& r = record();
    if (!r.armed.exchange(false)) return;
    if (r.fd < 0) return;
    writeAll(r.fd, r.text, r.length);
    if (r.haveModes) tcsetattr(r.fd, TCSANOW, &r.modes);
}

}  // namespace vantrell::terminal_guard
