// The line to the chess server as the engine sees it. The serial driver and the
// line routines provide the real one; tests use an in-memory fake.
#pragma once

#include <string_view>

namespace vantrell {

class Link {
  public:
    virtual ~Link() = default;

    // Sends a line of text followed by a carriage return.
    virtual void sendLine(std::string_view text) = 0;
    // Takes any waiting character from the line into lastReceived (and shows it
    // as server text); also notices ESC on the keyboard.
    virtual void pollLink() = 0;
    // Whether a received character is waiting to be read.
    virtual bool charWaiting() = 0;
    // The last character pollLink took, 0 when none.
    virtual char lastReceived() const = 0;
    virtual bool escapePressed() const { return false; }
};

}  // namespace vantrell
