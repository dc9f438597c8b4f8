#include "server/link_server_side.h"

namespace vantrell {

namespace {

// How long an idle pass of the echo wait leaves the line.
constexpr int idlePassMilliseconds = 10;
// The echo of a move: the style-10 board's two '<', then its four '%'.
constexpr int echoOpenings = 2;
constexpr int echoPercents = 4;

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
    return true;
}

bool LinkServerSide::gameEndSeen() const {
    const LineTracker& lines = link_.lines();
    return lines.lineJustEnded() && LineTracker::isGameEnd(lines.lastLine(), gameNumber_);
}

Echo LinkServerSide::waitForEcho() {
    int openings = 0;
    int percents = 0;
    while (percents < echoPercents) {
        char c = 0;
        if (!pollOnce(c)) {
            if (link_.escapePressed() || link_.lineLost()) return Echo::Escaped;
            continue;
        }
        if (gameEndSeen()) return Echo::GameEnded;
        if (link_.lines().inChat()) continue;
        if (openings < echoOpenings) {
            if (c == '<') ++openings;
            continue;
        }
        if (link_.lines().boardLineJustStarted()) return Echo::BoardLineArrived;
        if (c == '%') ++percents;
    }
    return Echo::Seen;
}

PonderSignal LinkServerSide::pollWhilePondering() {
    if (link_.lineLost()) return PonderSignal::GameEnded;
    if (!link_.charWaiting()) return PonderSignal::Nothing;
    const bool keyFirst = console_ != nullptr && console_->keyWaiting();
    link_.pollLink();
    if (keyFirst) return PonderSignal::Nothing;
    if (link_.lines().boardLineJustStarted()) return PonderSignal::OpponentMoved;
    if (gameEndSeen()) return PonderSignal::GameEnded;
    return PonderSignal::Nothing;
}

}  // namespace vantrell
