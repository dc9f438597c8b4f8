// The game record's last word when the program is stopped by a signal (SIGTERM,
// SIGINT, SIGHUP): White's entry waits in memory for Black's, and would be lost.
// It is also kept here, in this file's own static record (a signal handler can
// reach nothing else), and the handler appends it to the game file (and writes
// gamenum.txt when that file is opened by it) before the program ends by the
// signal as before, through whatever handler was there first (the terminal's
// restore). Nothing else of the record is static.
#pragma once

#include <cstdint>
#include <string_view>

namespace vantrell::record_guard {

// Keeps the line that the game file would get if the game ended now; the
// handlers are installed the first time (a signal that was ignored stays
// ignored). saveNumber: gamenum.txt is to be written with number when the
// handler opens the file.
void keep(std::string_view gameFile, std::string_view line, std::uint8_t number, bool saveNumber);

// Nothing is waiting any more.
void forget();

// Holds SIGINT, SIGTERM and SIGHUP back while it lives, so that a record line
// written and the waiting line forgotten happen together.
class HoldSignals {
  public:
    HoldSignals();
    ~HoldSignals();
    HoldSignals(const HoldSignals&) = delete;
    HoldSignals& operator=(const HoldSignals&) = delete;

  private:
    unsigned char saved_[256];  // the previous signal mask (a sigset_t)
};

}  // namespace vantrell::record_guard
