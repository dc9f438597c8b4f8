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
    // character counts once, and none inside a chat line. The end-of-game line
    // ends the game; a board line arriving among the '%' is the opponent's next
    // move; ESC or the line going gives up the wait.
    Echo waitForEcho() override;

    // While pondering: the opponent's board line or the end-of-game line arriving.
    // A waiting key goes first: the pass then takes no character from the link.
    PonderSignal pollWhilePondering() override;

    // The game whose end notice ends the game (any game while it is negative).
    void setGameNumber(int number) { gameNumber_ = number; }
    int gameNumber() const { return gameNumber_; }

  private:
    // One pass of the terminal; true with the character when it took a new one
    // from the link. Idle passes leave the line a moment.
    bool pollOnce(char& received);

    // Whether the line just ended is the end of this game.
    bool gameEndSeen() const;

    Link& link_;
    Console* console_;
    int gameNumber_ = -1;
};

}  // namespace vantrell
