// The line to the chess server as the game sees it. The serial driver and the
// line routines provide the real one (SerialLink); tests use an in-memory fake.
#pragma once

#include <string_view>

#include "server/line_tracker.h"

namespace vantrell {

// The value of lastReceived that stands for "no character taken".
constexpr char noCharacter = static_cast<char>(0xFE);

class Link {
  public:
    virtual ~Link() = default;

    // Sends a line of text followed by a carriage return.
    virtual void sendLine(std::string_view text) = 0;
    // One pass of the terminal: takes any waiting character from the line into
    // lastReceived (and shows it as server text), unless a key is waiting; the key
    // goes first (ESC sets escapePressed, any other key is sent to the server).
    virtual void pollLink() = 0;
    // Whether a received character is waiting to be read.
    virtual bool charWaiting() = 0;
    // The last character pollLink or readIfWaiting took, 0 when none.
    virtual char lastReceived() const = 0;
    // Overwrites lastReceived: a caller sets it to noCharacter before a pass to
    // see whether the pass took a character.
    virtual void setLastReceived(char c) = 0;
    virtual bool escapePressed() const { return false; }
    // Forgets an ESC once it has been acted on.
    virtual void clearEscape() {}
    // Takes one waiting character into lastReceived without showing it and
    // without looking at the keyboard.
    virtual void readIfWaiting() = 0;
    // Hundredths of a second since the last character arrived.
    virtual long idleHundredths() { return 0; }
    // Every character taken from the line, as lines.
    virtual const LineTracker& lines() const = 0;
    // The line to the server is gone (carrier lost, the connection closed).
    virtual bool lineLost() const { return false; }
    // Forgets a lost line before it is dialled again.
    virtual void startAfresh() {}
    // Whether the keys pollLink sends are also shown on the screen (the log-in by
    // hand); never while the server has said it echoes them itself (telnet's
    // IAC WILL ECHO, around a password).
    virtual void setLocalEcho(bool) {}
    // Nobody can type any more: the input ended (a pipe or file read to its end).
    virtual bool inputEnded() const { return false; }
};

}  // namespace vantrell
