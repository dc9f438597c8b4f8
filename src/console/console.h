// The screen, keyboard, speaker and clock the program talks to the person with.
// Colours are the program's own numbers (0..15); a back end maps them.
#pragma once

#include <cstdint>
#include <string_view>

#include "board/random_numbers.h"
#include "console/screen_layout.h"

namespace vantrell {

struct TimeOfDay {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int hundredths = 0;

    // Hundredths of a second since midnight.
    constexpr long totalHundredths() const {
        return ((hours * 60L + minutes) * 60L + seconds) * 100L + hundredths;
    }
};

class Console : public RandomNumbers {
  public:
    virtual ~Console() = default;

    // Screen: 80x25, positions (column, line) from (1, 1) at the top left.
    virtual void clearScreen() = 0;
    virtual void gotoXY(int column, int line) = 0;
    virtual void write(std::string_view text) = 0;
    virtual void writeCharacter(char c) = 0;
    virtual void writeInteger(long value) = 0;
    virtual void writeLine(std::string_view text) = 0;
    virtual void setTextColor(int color) = 0;
    virtual void setBackground(int color) = 0;

    // Keyboard: keys without a character come as 0 followed by their scan code.
    virtual bool keyPressed() = 0;
    virtual char readKey() = 0;
    // The input has ended (a pipe or file read to its end, the terminal gone) and
    // no key is left: keyPressed() stays true and readKey() answers 'q', so that a
    // game always ends; the chess-server mode asks here instead.
    virtual bool inputEnded() { return false; }
    // A key the person typed is waiting (the end of the input is none).
    bool keyWaiting() { return keyPressed() && !inputEnded(); }

    // Speaker and time.
    virtual void sound(int hertz) = 0;
    virtual void noSound() = 0;
    virtual void delay(int milliseconds) = 0;
    virtual TimeOfDay timeOfDay() = 0;

    // Random numbers: random(n) is 0 <= value < n.
    void seedRandom() override = 0;
    int random(int n) override = 0;

    // Whether the screen is a real full-screen terminal (the board and think rows
    // are seen) rather than plain output or a test screen.
    virtual bool isTerminal() const { return false; }

    // Makes everything drawn so far visible.
    virtual void flush() {}

    // Every beep of the program: a tone, a delay and silence.
    void beep(int hertz, int milliseconds) {
        sound(hertz);
        delay(milliseconds);
        noSound();
    }
};

}  // namespace vantrell
