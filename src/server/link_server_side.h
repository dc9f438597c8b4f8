// The chess server over the line: the echo wait after the computer's move and the
// watch for the opponent's next board line while pondering.
#pragma once

#include "console/console.h"
#include "game/server_side.h"
#include "server/link.h"

namespace vantrell {

class LinkServerSide final : public ServerSide {
  public:
    // console may be null (no keyboard to give way to, no pauses).
    LinkServerSide(Link& link, Console* console) : link_(link), console_(console) {}

    void sendLine(std::string_view text) override { link_.sendLine(text); }

    // Waits for two '<' of the style-10 board, then four '%'; each received
    // character counts once. '{' ends the game; a '<' among the '%' is the next
    // board line; ESC gives up the wait.
    Echo waitForEcho() override;

    // While pondering: '<' (the opponent's board line) or '{' (the game's end)
    // arriving on the link. A waiting key goes first: the pass then takes no
    // character from the link.
    PonderSignal pollWhilePondering() override;

  private:
    // One pass of the terminal; true with the character when it took a new one
    // from the link. Idle passes leave the line a moment.
    bool pollOnce(char& received);

    Link& link_;
    Console* console_;
};

}  // namespace vantrell
