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
    explicit FakeLink(MemoryConsole& clockAndKeys) : console(clockAndKeys) {}

    // Schedules text to arrive once the virtual clock reaches the given time (in
    // hundredths since midnight; 0 means at once).
    void arrive(std::string_view text, long at = 0) {
        for (char c : text) incoming.push_back(Incoming{c, at});
    }
    // Schedules text to arrive the given hundredths from now.
    void arriveAfter(std::string_view text, long hundredths) {
        arrive(text, console.clock + hundredths);
    }

    void sendLine(std::string_view text) override {
        sent.emplace_back(text);
        sentAt.push_back(console.clock);
    }

    void pollLink() override {
        ++polls;
        console.advance(1);
        if (console.keyWaiting()) {
            const char key = console.readKey();
            if (key == 27)
                escape = true;
            else
                typed.push_back(key);
            return;
        }
        if (charWaiting()) {
            last = incoming.front().c;
            incoming.pop_front();
            tracker.take(last);
            taken.push_back(last);
            lastArrival = console.clock;
        }
    }

    void readIfWaiting() override {
        console.advance(1);
        if (charWaiting()) {
            last = incoming.front().c;
            incoming.pop_front();
            taken.push_back(last);
            tracker.take(last);
            lastArrival = console.clock;
        }
    }

    void clearEscape() override { escape = false; }
    long idleHundredths() override { return console.clock - lastArrival; }

    bool charWaiting() override {
        // Nothing left to come: a test that waits for more ends as if ESC was pressed.
        if (incoming.empty() && ++idleChecks > idleLimit) escape = true;
        return !incoming.empty() && incoming.front().at <= console.clock;
    }
    char lastReceived() const override { return last; }
    void setLastReceived(char c) override { last = c; }
    const LineTracker& lines() const override { return tracker; }
    bool lineLost() const override { return lost; }
    bool escapePressed() const override { return escape; }
    bool inputEnded() const override { return console.inputEnded(); }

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
    MemoryConsole& console;
    std::deque<Incoming> incoming;
    long idleChecks = 0;
};

}  // namespace vantrell::testing
