// A console that exists only in memory, for tests: a screen to assert on, scripted
// keys, a virtual clock and a record of every tone.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/screen_buffer.h"

namespace vantrell {

class MemoryConsole : public Console {
  public:
    struct Tone {
        int hertz;
        int milliseconds;  // how long the tone sounded on the virtual clock
    };

    void clearScreen() override { screen.clear(); }
    void gotoXY(int column, int line) override { screen.gotoXY(column, line); }
    void write(std::string_view text) override;
    void writeCharacter(char c) override;
    void writeInteger(long value) override;
    void writeLine(std::string_view text) override;
    void setTextColor(int color) override { screen.setTextColor(color); }
    void setBackground(int color) override { screen.setBackground(color); }

    bool keyPressed() override { return !keys.empty() || endOfInput; }
    bool inputEnded() override { return keys.empty() && endOfInput; }
    // Takes the next scripted key; with none left it answers 'q' so a test never hangs.
    char readKey() override;

    void sound(int hertz) override;
    void noSound() override;
    void delay(int milliseconds) override { advance(milliseconds / 10); }
    TimeOfDay timeOfDay() override;

    void seedRandom() override { seed(static_cast<std::uint64_t>(clock) + 1); }
    int random(int n) override;

    // Scripting and inspection.
    void pushKeys(std::string_view text) { keys.insert(keys.end(), text.begin(), text.end()); }
    void seed(std::uint64_t value) { rng_ = value ? value : 0x9E3779B97F4A7C15ull; }
    void advance(long hundredths) { clock += hundredths; }
    void setTime(int hours, int minutes, int seconds, int hundredths = 0) {
        clock = ((hours * 60L + minutes) * 60L + seconds) * 100L + hundredths;
    }

    ScreenBuffer screen;
    std::deque<char> keys;
    std::vector<Tone> tones;
    std::string textFlow;       // everything written with write/writeLine, newlines included
    long clock = 12 * 360000L;  // virtual time of day in hundredths (noon)
    long clockStepPerRead = 0;  // added to the clock after every timeOfDay call
    int keysAfterScriptEnd = 0;
    bool endOfInput = false;  // once the scripted keys are gone, the input has ended
    // Called as each key is asked for, before it is handed out: a test looks at
    // the screen as the person sees it while the program waits.
    std::function<void()> onReadKey;

  private:
    std::uint64_t rng_ = 0x9E3779B97F4A7C15ull;
    int toneHertz_ = 0;
    long toneStart_ = 0;
};

}  // namespace vantrell
