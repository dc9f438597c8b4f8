#include "server/serial_link.h"

#include "board/printable.h"
#include "search/think_hooks.h"

namespace vantrell {
namespace {

constexpr char escapeKey = 27;
constexpr char backspace = 8;
constexpr char lineFeed = 10;
constexpr char carriageReturn = 13;
constexpr std::size_t longestWord = 255;
constexpr std::uint8_t telnetIac = 255;
constexpr std::uint8_t telnetWill = 251;
constexpr std::uint8_t telnetWont = 252;
constexpr std::uint8_t telnetDont = 254;
constexpr std::uint8_t telnetEcho = 1;

// Whether c ends a word: a space, a backspace or either half of a line end.
bool endsWord(char c) {
    return c == ' ' || c == backspace || c == lineFeed || c == carriageReturn;
}

}  // namespace

SerialLink::SerialLink(SerialState& serial, SerialPortId port, Console& console)
    : serial_(serial),
      port_(port),
      console_(console),
      lastArrival_(console.timeOfDay().totalHundredths()),
      droppedReported_(serial.ports[port].droppedBytes.load()) {}

void SerialLink::sendLine(std::string_view text) {
    for (char c : text) sendChar(c);
    sendChar(carriageReturn);
}

void SerialLink::sendChar(char c) {
    writeChar(serial_, port_, static_cast<std::uint8_t>(c));
    console_.delay(1);
}

void SerialLink::pollLink() {
    checkCarrier();
    if (console_.keyWaiting()) {
        // The key goes first; what the line holds waits for the next pass. The
        // end of the input is no key: nothing is sent for it.
        lastKey_ = console_.readKey();
        if (lastKey_ == escapeKey) {
            escapePressed_ = true;
        } else {
            sendChar(lastKey_);
            if (localEcho_ && !serverEchoes_) echoKey(lastKey_);
        }
        return;
    }
    if (vantrell::charWaiting(serial_, port_)) {
        take(readChar(serial_, port_));
        if (!lastWasTelnet_) show(lastReceived_);
    }
}

void SerialLink::echoKey(char key) {
    // An extended key comes as 0 and then its scan code: neither is text.
    if (extendedKeyNext_) {
        extendedKeyNext_ = false;
        return;
    }
    if (key == 0) {
        extendedKeyNext_ = true;
        return;
    }
    const auto byte = static_cast<unsigned char>(key);
    if (key == carriageReturn) {
        console_.writeLine("");
    } else if (byte >= 0x20 && byte != 0x7f) {
        console_.write(std::string_view(&key, 1));
    }
}

bool SerialLink::telnetCommand(std::uint8_t c) {
    switch (telnetState_) {
        case 1:
            if (c >= telnetWill && c <= telnetDont) {
                telnetVerb_ = c;
                telnetState_ = 2;
                return true;
            }
            telnetState_ = 0;
            // IAC IAC is the byte 0xFF, and an IAC before a byte that is no command
            // was a byte of text; the other commands (GA, NOP...) mean nothing here.
            return c != telnetIac && c >= 240;
        case 2:
            if (c == telnetEcho && telnetVerb_ == telnetWill) serverEchoes_ = true;
            if (c == telnetEcho && telnetVerb_ == telnetWont) serverEchoes_ = false;
            telnetState_ = 0;
            return true;
        default:
            if (c != telnetIac) return false;
            telnetState_ = 1;
            return true;
    }
}

bool SerialLink::charWaiting() {
    checkCarrier();
    return vantrell::charWaiting(serial_, port_);
}

void SerialLink::readIfWaiting() {
    checkCarrier();
    if (vantrell::charWaiting(serial_, port_)) take(readChar(serial_, port_));
}

void SerialLink::readWord(std::string& word) {
    for (;;) {
        lastReceived_ = noCharacter;
        pollLink();
        const char c = lastReceived_;
        if (endsWord(c)) return;
        if (c != noCharacter && word.size() < longestWord) word.push_back(c);
        if (escapePressed_ || lineLost_) return;
    }
}

void SerialLink::waitForChar(char c) {
    do {
        pollLink();
    } while (lastReceived_ != c && !escapePressed_ && !lineLost_);
    console_.delay(10);
}

long SerialLink::idleHundredths() {
    return hundredthsBetween(static_cast<std::int32_t>(lastArrival_),
                             static_cast<std::int32_t>(console_.timeOfDay().totalHundredths()));
}

void SerialLink::take(std::uint8_t c) {
    lastWasTelnet_ = telnetCommand(c);
    if (lastWasTelnet_) {
        // Part of a telnet command: no character for the callers or the lines.
        lastReceived_ = noCharacter;
        reportLoss();
        return;
    }
    lastReceived_ = static_cast<char>(c);
    lines_.take(lastReceived_);
    lastArrival_ = console_.timeOfDay().totalHundredths();
    if (lines_.lineJustEnded()) {
        const std::string_view line = lines_.lastLine();
        if (line.starts_with("CONNECT")) connectSeen_ = true;
        // Only the modem may say NO CARRIER. Where the line shows the carrier,
        // its drop alone ends the connection, and the text is what the server (or
        // a player) sent; only a line without carrier detect takes the modem's word.
        if (line == "NO CARRIER" && connectSeen_ && !carrierSeen_) lineLost_ = true;
    }
    reportLoss();
}

void SerialLink::reportLoss() {
    const std::uint32_t dropped = serial_.ports[port_].droppedBytes.load();
    if (dropped == droppedReported_) return;
    const std::uint32_t lost = dropped - droppedReported_;
    droppedReported_ = dropped;
    if (!lines_.atLineStart()) console_.writeLine("");
    console_.writeLine("*** " + std::to_string(lost) +
                       " characters from the server were lost: they came faster than they were "
                       "read ***");
}

void SerialLink::startAfresh() {
    lineLost_ = false;
    carrierSeen_ = false;
    connectSeen_ = false;
    lines_.reset();
}

void SerialLink::show(char c) {
    if (c == lineFeed) return;
    // The server's bytes never reach the terminal as commands: a control byte
    // shows as its code (ESC as \x1b).
    console_.write(printableFlowingText(std::string_view(&c, 1)));
    if (c == carriageReturn || c == backspace) console_.writeLine("");
}

void SerialLink::checkCarrier() {
    if (carrierDetected(serial_, port_)) {
        carrierSeen_ = true;
    } else if (carrierSeen_ && !vantrell::charWaiting(serial_, port_)) {
        // What the server sent before it went is read first: its last board line
        // may show the move it took.
        lineLost_ = true;
    }
}

}  // namespace vantrell
