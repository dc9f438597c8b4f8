// Puts the terminal back the way the program found it on every way out: a normal
// end, std::exit from anywhere, and the signals SIGINT, SIGTERM and SIGHUP.
//
// The terminal is one per process and a signal handler can reach nothing but
// static storage, so the little that a restore needs (the saved modes and the text
// that leaves full-screen mode) is kept in this file's own static record, filled
// once when the full-screen view starts. Nothing else in the program is static.
#pragma once

#include <string_view>

namespace vantrell::terminal_guard {

// Saves the modes of the terminal on fd, to be put back by restore(); installs the
// signal handlers and the exit hook (once per process). Call before changing modes.
void saveModes(int fd);

// Sets the bytes written to the terminal on a restore (leave the alternate screen,
// show the cursor, plain colours, and whatever a later layer switched on, such as
// mouse reporting: add its "off" sequence with addRestoreText). Arms the guard.
void arm(std::string_view restoreText);
void addRestoreText(std::string_view text);

// Writes the restore text and puts the saved modes back, once; safe in a signal
// handler. Does nothing when not armed.
void restoreNow();

}  // namespace vantrell::terminal_guard
