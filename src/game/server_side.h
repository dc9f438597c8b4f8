// The chess server as the computer's move sees it in server mode: lines go out,
// the echo of a move is waited for, and while the computer ponders the next
// board line is watched for. The server client provides the real one.
#pragma once

#include <string_view>

#include "search/think_hooks.h"

namespace vantrell {

// How the wait for the server's echo of a move ended. NotTaken: the game ended
// (or the line went) before the server showed the move, so it never took it.
enum class Echo { Seen, GameEnded, BoardLineArrived, Escaped, NotTaken };

class ServerSide : public PonderWatch {
  public:
    // Sends a line of text followed by a carriage return.
    virtual void sendLine(std::string_view text) = 0;
    // Waits for the server's echo of the move just sent.
    virtual Echo waitForEcho() = 0;
    // Takes in what the server has sent while the computer thought; true when the
    // game has ended meanwhile (or the line has gone), so that a move must not go out.
    virtual bool gameEndedMeanwhile() { return false; }
};

}  // namespace vantrell
