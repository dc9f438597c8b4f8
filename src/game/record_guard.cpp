/*
 * Keeps one unfinished record line in static memory and appends it to its game file if a guarded
 * signal arrives. keep() installs the handlers on its first call, then fills the shared record
 * with those signals blocked; forget() clears the waiting flag under the same block. On a signal,
 * onSignal writes the line if one is waiting, passes control to the earlier handler and then lets
 * the signal's default action end the program. The handler works from fixed buffers because
 * allocating memory is not allowed there.
 */
#include "game/record_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "board/write_all.h"

namespace vantrell::record_guard {

namespace {

constexpr int guardedSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t maxFileName = 64;
constexpr std::size_t maxLine = 8192;

struct PendingRecord {
    std::atomic<bool> installed{false};
    bool waiting = false;
    char file[maxFileName]{};
    char line[maxLine]{};
    std::size_t lineLength = 0;
    bool saveNumber = false;
    char number[4]{};
    std::size_t numberLength = 0;
    // Indexed like guardedSignals: previous[1] holds the earlier SIGTERM action.
    struct sigaction previous[3]{};
};

// install() makes the first call before it sets any handler, so the handler never has to construct
// the static itself.
PendingRecord& pending() {
    static PendingRecord r;
    return r;
}

// Async-signal-safe: open, write and close only, never through a link.
void writeWaitingLine() {
    PendingRecord& r = pending();
    if (!r.waiting) return;
    // Cleared before writing, so a second pass through here cannot append the line twice.
    r.waiting = false;
    // O_NONBLOCK keeps the open from hanging on a pipe without a reader.
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    const int fd = ::open(r.file, flags | O_APPEND, 0666);
    if (fd < 0) return;
    writeAll(fd, r.line, r.lineLength);
    writeAll(fd, "\r\n", 2);
    ::close(fd);
    if (!r.saveNumber) return;
    const int numberFd = ::open("gamenum.txt", flags | O_TRUNC, 0666);
    if (numberFd < 0) return;
    writeAll(numberFd, r.number, r.numberLength);
    ::close(numberFd);
}

int slotOf(int sig) {
    for (int i = 0; i < 3; ++i) {
        if (guardedSignals[i] == sig) return i;
    }
    return 0;
}

void onSignal(int sig, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    writeWaitingLine();
    errno = savedErrno;
    // On to the handler that was there before (the terminal's restore, which
    // ends the program by the signal), or straight to the signal's own end.
    const struct sigaction& before = pending().previous[slotOf(sig)];
    if ((before.sa_flags & SA_SIGINFO) != 0 && before.sa_sigaction != nullptr) {
        before.sa_sigaction(sig, info, context);
    } else if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
        before.sa_handler(sig);
    }
    // Reached when the earlier handler returns or there was none. The signal is blocked while this
    // handler runs, so the raised one takes effect on return.
    signal(sig, SIG_DFL);
    raise(sig);
}

void install() {
    PendingRecord& r = pending();
    // A second installation would store onSignal as its own predecessor, and it would then call
    // itself without end.
    if (r.installed.exchange(true)) return;
    struct sigaction action {};
    action.sa_sigaction = onSignal;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (const int sig : guardedSignals) sigaddset(&action.sa_mask, sig);
    for (int i = 0; i < 3; ++i) {
        sigaction(guardedSignals[i], nullptr, &r.previous[i]);
        // A signal the caller chose to ignore (nohup) stays ignored.
        if ((r.previous[i].sa_flags & SA_SIGINFO) == 0 && r.previous[i].sa_handler == SIG_IGN) {
            continue;
        }
        sigaction(guardedSignals[i], &action, nullptr);
    }
}

sigset_t guardedSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int sig : guardedSignals) sigaddset(&set, sig);
    return set;
}

}  // namespace

HoldSignals::HoldSignals() {
    static_assert(sizeof(sigset_t) <= sizeof(saved_));
    const sigset_t set = guardedSet();
    sigset_t old;
    pthread_sigmask(SIG_BLOCK, &set, &old);
    std::memcpy(saved_, &old, sizeof old);
}

// Restores the saved mask instead of unblocking, so an inner hold leaves an outer one in force.
HoldSignals::~HoldSignals() {
    sigset_t old;
    std::memcpy(&old, saved_, sizeof old);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void keep(std::string_view gameFile, std::string_view line, std::uint8_t number, bool saveNumber) {
    install();
    const HoldSignals hold;
    PendingRecord& r = pending();
    const std::size_t fileLength = std::min(gameFile.size(), maxFileName - 1);
    std::memcpy(r.file, gameFile.data(), fileLength);
    r.file[fileLength] = '\0';
    r.lineLength = std::min(line.size(), maxLine);
    std::memcpy(r.line, line.data(), r.lineLength);
    r.saveNumber = saveNumber;
    r.numberLength = 0;
    // A std::uint8_t has at most three digits (255), which fits number[4]; numberLength stands in
    // for a terminator.
    for (const char c : std::to_string(number)) r.number[r.numberLength++] = c;
    r.waiting = true;
}

void forget() {
    const HoldSignals hold;
    pending().waiting = false;
}

}  // namespace vantrell::record_guard
