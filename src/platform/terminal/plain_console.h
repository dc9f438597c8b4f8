// The console when stdout is not a terminal (a pipe, a file): no screen control
// codes at all. Text that flows line by line (help, reports, server text) reaches
// the output as plain lines; what is drawn at chosen places (boards, the think
// rows) stays on an in-memory screen. Keys come from the input; its end reads as
// 'q', so a scripted run always ends.
#pragma once

#include <cstdio>
#include <deque>
#include <string>

#include "console/console.h"
#include "console/screen_buffer.h"
#include "platform/terminal/system_services.h"

namespace vantrell {

class PlainConsole : public Console {
  public:
    // Keys are read from inputFd; lines are written to out.
    PlainConsole(int inputFd, std::FILE* out) : inputFd_(inputFd), out_(out) {}

    void clearScreen() override;
    void gotoXY(int column, int line) override;
    void write(std::string_view text) override;
    void writeCharacter(char c) override;
    void writeInteger(long value) override;
    void writeLine(std::string_view text) override;
    void setTextColor(int color) override { screen_.setTextColor(color); }
    void setBackground(int color) override { screen_.setBackground(color); }

    bool keyPressed() override;
    char readKey() override;
    bool inputEnded() override { return keyPressed() && keys_.empty(); }

    // No speaker: a tone is silent.
    void sound(int) override {}
    void noSound() override {}
    void delay(int milliseconds) override { sleepMilliseconds(milliseconds); }
    TimeOfDay timeOfDay() override { return clock_.now(); }

    void seedRandom() override { random_.seedFromClock(); }
    int random(int n) override { return random_.next(n); }

    void flush() override { std::fflush(out_); }

    const ScreenBuffer& screen() const { return screen_; }

    // Text that flows on without a line end (a server's, say) is written out once
    // this much of it waits, so that what is kept stays bounded.
    static constexpr std::size_t longestPending = 64 * 1024;

  private:
    // Writes out what waits when it has grown past longestPending.
    void bound();
    // Reads what the input holds; waits for it when wait is set.
    void readInput(bool wait);
    void take(char byte);

    int inputFd_;
    std::FILE* out_;
    ScreenBuffer screen_;
    RandomSource random_;
    LocalTimeOfDay clock_;
    std::string pending_;  // text written since the last line end, clear or gotoXY
    std::deque<char> keys_;
    bool endOfInput_ = false;
    bool afterReturn_ = false;
};

}  // namespace vantrell
