// The chess server over the line: the echo wait after the computer's move and the
// watch for the opponent's next board line while pondering.
#pragma once

#include <string>
#include <string_view>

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

    // Takes every waiting character (up to the start of a board line), shown as
    // server text; true when the game's end notice was among them or the line is
    // gone.
    bool gameEndedMeanwhile() override;

    // While pondering: the opponent's board line or the end-of-game line arriving.
    // A waiting key goes first: the pass then takes no character from the link.
    PonderSignal pollWhilePondering() override;

    // The game whose end notice ends the game (any game while it is negative).
    void setGameNumber(int number) { gameNumber_ = number; }
    int gameNumber() const { return gameNumber_; }

    // The opponent's clock, counted down in real time: the opponent is on move
    // from now with the given hundredths left; hasMoved tells whether they have
    // made a move in this game yet.
    void opponentOnMove(long hundredthsLeft, bool hasMoved);
    // The same, starting once the program's move has been sent: the clock the
    // opponent will have when the move arrives (the board line before it shows it).
    void opponentNext(long hundredthsLeft, bool hasMoved);
    // The program is on move: nothing to count.
    void programOnMove();
    // Once the opponent's clock has run out: "flag" (or "abort", when the opponent
    // has not moved at all and flagging is not allowed yet), again every half
    // minute while the game goes on. Asked while waiting and while pondering.
    void claimOnTime();

    // The end notice of the game, as the server gave it ("" until one came).
    void noteGameEnd(std::string_view notice) { gameEndNotice_ = notice; }
    const std::string& gameEndNotice() const { return gameEndNotice_; }

    // A finished game's position and result are on the screen, to be kept there
    // until the next challenge.
    void setHoldingGameEnd(bool holding) { holdingGameEnd_ = holding; }
    bool holdingGameEnd() const { return holdingGameEnd_; }

    // Whether an opponent's request to abort is accepted: at the game's first move.
    void setAbortWelcome(bool welcome) { abortWelcome_ = welcome; }
    // Answers the notice in the line that has just ended, if any asks for it: an
    // abort request at the game's first move is accepted.
    void answerNotice();

  private:
    // One pass of the terminal; true with the character when it took a new one
    // from the link. Idle passes leave the line a moment.
    bool pollOnce(char& received);

    // The line just taken ends a board shown in style 10.
    bool styleTenBoardEnded() const;
    // Whether the line just ended is the end of this game (then kept as its notice).
    bool gameEndSeen();

    // The time of day in hundredths (0 without a console).
    long now() const;

    Link& link_;
    Console* console_;
    int gameNumber_ = -1;
    bool abortWelcome_ = false;
    std::string gameEndNotice_;
    bool holdingGameEnd_ = false;
    int echoOpeningsAhead_ = 0;  // a '<' of the echo taken before the echo wait

    // The opponent's clock: counting from countFrom_ while counting_, with
    // opponentLeft_ hundredths at that moment; the next claim goes out at nextClaim_
    // hundredths after it.
    bool counting_ = false;
    bool pending_ = false;  // opponentNext: counting starts with the move sent
    bool opponentHasMoved_ = false;
    long opponentLeft_ = 0;
    long countFrom_ = 0;
    long nextClaim_ = 0;
};

}  // namespace vantrell
