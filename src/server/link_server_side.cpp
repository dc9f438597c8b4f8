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
    const bool key = console_ != nullptr && console_->keyPressed();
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

Echo LinkServerSide::waitForEcho() {
    int openings = 0;
    while (openings < echoOpenings) {
        char c = 0;
        if (!pollOnce(c)) {
            if (link_.escapePressed()) return Echo::Escaped;
            continue;
        }
        if (c == '{') return Echo::GameEnded;
        if (c == '<') ++openings;
    }
    int percents = 0;
    while (percents < echoPercents) {
        char c = 0;
        if (!pollOnce(c)) {
            if (link_.escapePressed()) return Echo::Escaped;
            continue;
        }
        if (c == '{') return Echo::GameEnded;
        if (c == '<') return Echo::BoardLineArrived;
        if (c == '%') ++percents;
    }
    return Echo::Seen;
}

PonderSignal LinkServerSide::pollWhilePondering() {
    if (!link_.charWaiting()) return PonderSignal::Nothing;
    const bool keyFirst = console_ != nullptr && console_->keyPressed();
    link_.pollLink();
    if (keyFirst) return PonderSignal::Nothing;
    const char c = link_.lastReceived();
    if (c == '<') return PonderSignal::OpponentMoved;
    if (c == '{') return PonderSignal::GameEnded;
    return PonderSignal::Nothing;
}

}  // namespace vantrell
