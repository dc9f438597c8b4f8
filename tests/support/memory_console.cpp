/*
 * Plays a console's part from plain members: output goes both to a screen model and to a running
 * text, keys come from a queue, and time moves only when the clock is changed. Tones are measured
 * on that same clock.
 */
#include "support/memory_console.h"

#include <string>

namespace vantrell {

void MemoryConsole::write(std::string_view text) {
    screen.write(text);
    textFlow.append(text);
}

void MemoryConsole::writeCharacter(char c) {
    screen.put(c);
    textFlow.push_back(c);
}

void MemoryConsole::writeInteger(long value) {
    write(std::to_string(value));
}

void MemoryConsole::writeLine(std::string_view text) {
    write(text);
    screen.newLine();
    textFlow.push_back('\n');
}

char MemoryConsole::readKey() {
    if (onReadKey) onReadKey();
    if (keys.empty()) {
        ++keysAfterScriptEnd;
        return 'q';
    }
    const char c = keys.front();
    keys.pop_front();
    return c;
}

void MemoryConsole::sound(int hertz) {
    toneHertz_ = hertz;
    toneStart_ = clock;
}

void MemoryConsole::noSound() {
    // A tone gets its entry here, not in sound(); 10 hundredths on the clock become 100
    // milliseconds. Without a running tone nothing is recorded.
    if (toneHertz_ != 0)
        tones.push_back(Tone{toneHertz_, static_cast<int>((clock - toneStart_) * 10)});
    toneHertz_ = 0;
}

TimeOfDay MemoryConsole::timeOfDay() {
    const long day = 24L * 360000L;
    // The second remainder brings a negative clock into the day: -1 becomes 8639999, read as
    // 23:59:59.99.
    const long t = ((clock % day) + day) % day;
    clock += clockStepPerRead;
    TimeOfDay tod;
    tod.hours = static_cast<int>(t / 360000L);
    tod.minutes = static_cast<int>(t / 6000L % 60);
    tod.seconds = static_cast<int>(t / 100L % 60);
    tod.hundredths = static_cast<int>(t % 100);
    return tod;
}

int MemoryConsole::random(int n) {
    if (n <= 0) return 0;
    // xorshift64*: small, fast and the same on every machine.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    const std::uint64_t r = rng_ * 0x2545F4914F6CDD1Dull;
    // The shift leaves 31 bits, so the value fits a non-negative int.
    return static_cast<int>((r >> 33) % static_cast<std::uint64_t>(n));
}

}  // namespace vantrell
