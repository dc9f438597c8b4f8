// The console on a real terminal, drawn with ncurses: the 80x25 screen is kept in
// a ScreenBuffer and copied to the terminal whenever the program waits or reads the
// clock, keys are read straight from the terminal and decoded by KeyDecoder, the
// speaker is the terminal bell.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/screen_buffer.h"
#include "platform/terminal/flow_text.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/system_services.h"

struct screen;  // ncurses' SCREEN

namespace vantrell {

class TerminalConsole : public Console {
  public:
    struct OpenResult {
        std::unique_ptr<TerminalConsole> console;
        std::string error;  // one line for stderr when console is null
    };

    // Takes over the terminal on stdout (keys from stdin). Fails, before anything
    // is drawn, when the terminal is of an unknown type or one that cannot place
    // the cursor, or when it is smaller than 80x25 and stays so after being asked
    // once to grow.
    static OpenResult open();

    ~TerminalConsole() override;
    TerminalConsole(const TerminalConsole&) = delete;
    TerminalConsole& operator=(const TerminalConsole&) = delete;

    // Gives the terminal back; the destructor does it too. Lines written as plain
    // text since the last clear (a report, say) are printed again, in their
    // colours, on the normal screen so that they can still be read after the
    // program ends.
    void close();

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
    bool inputEnded() override { return keyPressed() && !decoder_.hasKey(); }

    void sound(int hertz) override;
    void noSound() override {}
    void delay(int milliseconds) override;
    TimeOfDay timeOfDay() override;

    void seedRandom() override { random_.seedFromClock(); }
    int random(int n) override { return random_.next(n); }

    bool isTerminal() const override { return true; }
    void flush() override;

    const ScreenBuffer& screen() const { return screen_; }

    // Asks the terminal for mouse reports; false when its type has no mouse.
    bool startMouse();
    // Takes the next mouse report, reading input for up to waitMs when none is
    // queued (also while keys wait, as reports may follow them); false when there
    // is none.
    bool nextMouseReport(MouseReport& out, int waitMs);

  private:
    TerminalConsole() = default;

    bool start(std::string* error);
    void markChanged();
    // Copies the screen to the terminal when it changed and the last copy is older
    // than a few hundredths, so a busy search still shows its progress.
    void renderIfDue();
    void render();
    // The curses attribute (colour pair and brightness) for a cell's colours.
    unsigned long attributeFor(int textColor, int background);
    // Reads what the keyboard has sent, waiting at most timeoutMs (-1: no limit).
    void readInput(int timeoutMs);
    void checkSize();

    ScreenBuffer screen_;
    KeyDecoder decoder_;
    RandomSource random_;
    LocalTimeOfDay clock_;
    struct ::screen* term_ = nullptr;
    int inputFd_ = 0;
    bool open_ = false;
    bool changed_ = true;
    bool endOfInput_ = false;
    std::int64_t lastRender_ = 0;
    std::int64_t partialSince_ = 0;
    int rows_ = 0;
    int columns_ = 0;

    // Colour pairs, handed out as colour combinations first appear.
    bool colors_ = false;
    bool sixteenColors_ = false;
    int nextPair_ = 1;
    short pairOf_[16][8] = {};

    // The text-flow lines since the last clear, whether anything was placed with
    // gotoXY since then, and how the terminal shows their colours.
    FlowText flow_;
    bool positionedSinceClear_ = false;
    FlowColors flowColors_;
};

}  // namespace vantrell
