// An in-memory chess-server line for tests: scripted characters that arrive at
// given times of the test console's virtual clock, and a record of every line
// sent. Each pass of the terminal lets a hundredth of a second go by; a waiter
// that finds nothing for a long while is let go as if ESC had been pressed.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "server/link.h"
#include "support/memory_console.h"

namespace vantrell::testing {

class FakeLink final : public Link {
  public:
    explicit FakeLink(MemoryConsole& clockAndKeys) : console_(clockAndKeys) {}

    // Schedules text to arrive once the virtual clock reaches the given time (in
    // hundredths since midnight; 0 means at once).
    void arrive(std::string_view text, long at = 0) {
        for (char c : text) incoming_.push_back(Incoming{c, at});
    }
    // Schedules text to arrive the given hundredths from now.
    void arriveAfter(std::string_view text, long hundredths) {
        arrive(text, console_.clock + hundredths);
    }

    void sendLine(std::string_view text) override {
        sent.emplace_back(text);
        sentAt.push_back(console_.clock);
    }

    void pollLink() override {
        ++polls;
        console_.advance(1);
        if (console_.keyWaiting()) {
            const char key = console_.readKey();
            if (key == 27)
                escape = true;
            else
                typed.push_back(key);
            return;
        }
        if (charWaiting()) {
            last = incoming_.front().c;
            incoming_.pop_front();
            tracker.take(last);
            taken.push_back(last);
            lastArrival = console_.clock;
        }
    }

    void readIfWaiting() override {
        console_.advance(1);
        if (charWaiting()) {
            last = incoming_.front().c;
            incoming_.pop_front();
            taken.push_back(last);
            tracker.take(last);
            lastArrival = console_.clock;
        }
    }

    void clearEscape() override { escape = false; }
    long idleHundredths() override { return console_.clock - lastArrival; }

    bool charWaiting() override {
        // Nothing left to come: a test that waits for more ends as if ESC was pressed.
        if (incoming_.empty() && ++idleChecks_ > idleLimit) escape = true;
        return !incoming_.empty() && incoming_.front().at <= console_.clock;
    }
    char lastReceived() const override { return last; }
    void setLastReceived(char c) override { last = c; }
    const LineTracker& lines() const override { return tracker; }
    bool lineLost() const override { return lost; }
    bool escapePressed() const override { return escape; }
    bool inputEnded() const override { return console_.inputEnded(); }

    std::vector<std::string> sent;
    std::vector<long> sentAt;
    std::string taken;  // every character pollLink took, in order
    std::string typed;  // keys forwarded to the line
    long polls = 0;
    bool escape = false;
    bool lost = false;  // a test sets it to play a line that went away
    char last = 0;
    LineTracker tracker;
    long lastArrival = 0;

  private:
    struct Incoming {
        char c;
        long at;
    };
    static constexpr long idleLimit = 200000;
    MemoryConsole& console_;
    std::deque<Incoming> incoming_;
    long idleChecks_ = 0;
};

}  // namespace vantrell::testing
