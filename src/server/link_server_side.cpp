#include "server/link_server_side.h"

#include <string_view>

#include "search/think_hooks.h"
#include "server/server_notices.h"

namespace vantrell {

namespace {

// How long an idle pass of the echo wait leaves the line.
constexpr int idlePassMilliseconds = 10;
// The echo of a move: the style-10 board's two '<', then its four '%'.
constexpr int echoOpenings = 2;
constexpr int echoPercents = 4;
// A claim on time the server refused is made again after this long.
constexpr long claimAgainHundredths = 30L * 100;

}  // namespace

bool LinkServerSide::pollOnce(char& received) {
    // The terminal runs only when something is waiting, so that no character can
    // slip in between the test and the pass unseen; a waiting key goes first and
    // leaves the link alone.
    const bool key = console_ != nullptr && console_->keyWaiting();
    if (!link_.charWaiting()) {
        if (key) {
            link_.pollLink();
        } else if (console_ != nullptr) {
            console_->delay(idlePassMilliseconds);
        }
        return false;
    }
    link_.pollLink();
    if (key) return false;
    received = link_.lastReceived();
    answerNotice();
    return true;
}

long LinkServerSide::now() const {
    return console_ == nullptr ? 0 : static_cast<long>(console_->timeOfDay().totalHundredths());
}

void LinkServerSide::opponentOnMove(long hundredthsLeft, bool hasMoved) {
    counting_ = true;
    pending_ = false;
    opponentHasMoved_ = hasMoved;
    opponentLeft_ = hundredthsLeft;
    countFrom_ = now();
    nextClaim_ = hundredthsLeft;
}

void LinkServerSide::opponentNext(long hundredthsLeft, bool hasMoved) {
    counting_ = false;
    pending_ = true;
    opponentHasMoved_ = hasMoved;
    opponentLeft_ = hundredthsLeft;
}

void LinkServerSide::programOnMove() {
    counting_ = false;
    pending_ = false;
}

void LinkServerSide::claimOnTime() {
    if (!counting_ || console_ == nullptr) return;
    const long passed =
        hundredthsBetween(static_cast<std::int32_t>(countFrom_), static_cast<std::int32_t>(now()));
    if (passed <= nextClaim_) return;
    // A server does not let a player flag before both have moved; a game that
    // has not begun is aborted instead.
    link_.sendLine(opponentHasMoved_ ? "flag" : "abort");
    nextClaim_ = passed + claimAgainHundredths;
}

void LinkServerSide::answerNotice() {
    const LineTracker& lines = link_.lines();
    if (!lines.lineJustEnded()) return;
    if (abortWelcome_ && isAbortRequest(lines.lastLine())) {
        link_.sendLine("abort");
        abortWelcome_ = false;
    }
}

bool LinkServerSide::styleTenBoardEnded() const {
    const LineTracker& lines = link_.lines();
    return lines.lineJustEnded() && lines.lastLine().ends_with(styleTenBoardEnd);
}

bool LinkServerSide::gameEndSeen() {
    const LineTracker& lines = link_.lines();
    if (!lines.lineJustEnded() || !LineTracker::isGameEnd(lines.lastLine(), gameNumber_))
        return false;
    noteGameEnd(lines.lastLine());
    return true;
}

Echo LinkServerSide::waitForEcho() {
    int openings = echoOpeningsAhead_;
    echoOpeningsAhead_ = 0;
    int percents = 0;
    int styleTenBoards = 0;
    while (percents < echoPercents) {
        char c = 0;
        if (!pollOnce(c)) {
            if (link_.lineLost()) return openings < echoOpenings ? Echo::NotTaken : Echo::Escaped;
            if (link_.escapePressed()) return Echo::Escaped;
            continue;
        }
        // The end notice before the echo's board: the server did not take the move.
        if (gameEndSeen()) return openings < echoOpenings ? Echo::NotTaken : Echo::GameEnded;
        if (link_.lines().inChat()) continue;
        if (styleTenBoardEnded() && ++styleTenBoards == 2) {
            // A second board in style 10: an opponent who answered at once had the
            // server show the move before it took "set style 12". Ask for the board
            // again; the game loop takes it.
            link_.sendLine("refresh");
            return Echo::BoardLineArrived;
        }
        if (openings < echoOpenings) {
            if (c == '<') ++openings;
            continue;
        }
        if (link_.lines().boardLineJustStarted()) return Echo::BoardLineArrived;
        if (c == '%') ++percents;
    }
    if (pending_) opponentOnMove(opponentLeft_, opponentHasMoved_);
    return Echo::Seen;
}

bool LinkServerSide::gameEndedMeanwhile() {
    echoOpeningsAhead_ = 0;
    for (;;) {
        if (link_.lineLost()) return true;
        if (!link_.charWaiting() || link_.lines().inBoardLine()) return false;
        if (console_ != nullptr && console_->keyWaiting()) {
            link_.pollLink();  // the key goes first, as everywhere
            continue;
        }
        link_.pollLink();
        answerNotice();
        if (gameEndSeen()) return true;
        // What looks like the start of the echo is left to the echo wait.
        if (link_.lastReceived() == '<' && !link_.lines().inChat()) {
            echoOpeningsAhead_ = 1;
            return false;
        }
    }
}

PonderSignal LinkServerSide::pollWhilePondering() {
    if (link_.lineLost()) return PonderSignal::GameEnded;
    if (!link_.charWaiting()) {
        claimOnTime();
        return PonderSignal::Nothing;
    }
    const bool keyFirst = console_ != nullptr && console_->keyWaiting();
    link_.pollLink();
    if (keyFirst) return PonderSignal::Nothing;
    answerNotice();
    if (link_.lines().boardLineJustStarted()) return PonderSignal::OpponentMoved;
    if (styleTenBoardEnded() && !link_.lines().inChat()) {
        // The opponent's move shown in style 10 (see waitForEcho).
        link_.sendLine("refresh");
        return PonderSignal::OpponentMoved;
    }
    if (gameEndSeen()) return PonderSignal::GameEnded;
    return PonderSignal::Nothing;
}

}  // namespace vantrell
