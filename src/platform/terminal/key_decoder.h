// Turns the bytes a terminal sends for key presses into the keys the program
// reads: ordinary characters as they are, function and cursor keys as 0 followed
// by the PC scan code, Backspace as 8. Every escape sequence the terminal can send
// is parsed here and nowhere else; the decoder does no I/O and keeps no clock, so
// the reader decides when a lone ESC has waited long enough (see expire()).
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "platform/terminal/sgr_mouse.h"

namespace vantrell {

// PC scan codes of the keys that have no character.
namespace scan {
constexpr char F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66, F9 = 67,
               F10 = 68, F11 = static_cast<char>(133), F12 = static_cast<char>(134);
constexpr char Home = 71, Up = 72, PageUp = 73, Left = 75, Right = 77, End = 79, Down = 80,
               PageDown = 81, Insert = 82, Delete = 83, ShiftTab = 15;
}  // namespace scan

constexpr char escapeKey = 27;
constexpr char backspaceKey = 8;

// A complete control sequence as the terminal sent it: ESC [ <private> <params> <final>
// or ESC O <final>. Kept whole so that new kinds of report (mouse reports, for one)
// can be recognised by adding a case to translate().
struct ControlSequence {
    char introducer = '[';      // '[' (CSI) or 'O' (SS3)
    char privateMarker = '\0';  // '<', '=', '>' or '?' right after the introducer
    std::string parameters;     // digits and ';' as sent
    char final = '\0';

    // The numbers between the ';', missing ones as 0.
    int parameter(std::size_t index) const;
};

class KeyDecoder {
  public:
    // Takes one byte from the terminal.
    void feed(char byte);
    void feed(std::string_view bytes) {
        for (char b : bytes) feed(b);
    }

    // True while the bytes seen so far start an escape sequence that is not complete.
    bool incomplete() const { return state_ != State::Ground; }

    // How long the reader should wait for the rest of an incomplete sequence before
    // calling expire(): short after a lone ESC, so that the Escape key feels
    // immediate, longer once a sequence has clearly begun; 0 when nothing is pending.
    int waitMilliseconds() const;

    // The reader calls this when no further byte followed an incomplete sequence in
    // time: a lone ESC becomes the Escape key, a sequence cut short is dropped.
    void expire();

    bool hasKey() const { return !keys_.empty(); }

    // Mouse reports (xterm SGR form) read whole from the input, in their order.
    bool hasMouseReport() const { return !mouseReports_.empty(); }
    MouseReport nextMouseReport();
    // The next key; 0 when there is none.
    char nextKey();

  private:
    enum class State { Ground, Escape, Sequence };

    // Queues the keys a finished sequence stands for (none for sequences we do not use).
    void translate(const ControlSequence& seq);
    void pushExtended(char scanCode);
    void pushPlain(char byte);

    State state_ = State::Ground;
    ControlSequence seq_;
    std::string raw_;  // the bytes of the sequence being read, for expire()
    std::deque<char> keys_;
    std::deque<MouseReport> mouseReports_;
};

}  // namespace vantrell
