// The line to the chess server over the serial driver: sending lines, a simple
// terminal that shows what the server sends and passes on what the person types,
// reading words, and noticing that the line is gone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "serial/uart_driver.h"
#include "server/link.h"

namespace vantrell {

class SerialLink final : public Link {
  public:
    // The port must be open (openPort) for as long as the link is used.
    SerialLink(SerialState& serial, SerialPortId port, Console& console);

    // Every character, then a carriage return, each followed by a 1 ms pause.
    void sendLine(std::string_view text) override;
    void sendChar(char c);

    void pollLink() override;
    bool charWaiting() override;
    char lastReceived() const override { return lastReceived_; }
    bool escapePressed() const override { return escapePressed_; }
    void clearEscape() override { escapePressed_ = false; }
    // The last key pollLink read.
    char lastKey() const { return lastKey_; }
    void setLocalEcho(bool on) override { localEcho_ = on; }
    bool inputEnded() const override { return console_.inputEnded(); }
    // The server has said it echoes what is typed (IAC WILL ECHO) and has not
    // taken that back (IAC WONT ECHO).
    bool serverEchoes() const { return serverEchoes_; }
    // Set by the callers that want it (a pass with nothing received).
    void setLastReceived(char c) override { lastReceived_ = c; }
    const LineTracker& lines() const override { return lines_; }
    // Carrier (DCD) dropped after it had been up, or the modem said NO CARRIER
    // after it had said CONNECT (before that, NO CARRIER is a dial that failed).
    bool lineLost() const override { return lineLost_; }
    void startAfresh() override;

    // Takes one waiting character into lastReceived without showing it.
    void readIfWaiting() override;
    // Appends the next word from the server to word (up to 255 characters): a word
    // ends at a space, a backspace or a line end, at ESC, or when the line is lost.
    void readWord(std::string& word);
    // Polls until c arrives, ESC is pressed or the line is lost; then pauses 10 ms.
    void waitForChar(char c);

    // Hundredths of a second since the last character arrived (or since the link
    // was made), on the console's clock.
    long idleHundredths() override;

  private:
    // Keeps a character taken from the line: lastReceived, the line tracker, the
    // time it arrived, the modem's NO CARRIER. A byte of a telnet command is kept
    // by none of them: lastReceived becomes noCharacter. There is no pause: what waits is
    // taken as fast as the callers ask, and they pause only when nothing came.
    void take(std::uint8_t c);
    // Says on the screen how many characters found the receive ring full and were
    // lost since it last said so.
    void reportLoss();
    // Notes the carrier coming up, and the line as lost when it goes down again.
    void checkCarrier();
    // Follows the telnet commands in what the server sends: the echo option's
    // WILL and WONT. True when c is part of such a command, which is not shown.
    bool telnetCommand(std::uint8_t c);
    // Shows a key the person typed, as the server would have echoed it.
    void echoKey(char key);
    // Shows a character from the server as the terminal does; a control byte
    // other than tab, backspace, CR and LF is shown as its code (\x1b).
    void show(char c);

    SerialState& serial_;
    SerialPortId port_;
    Console& console_;
    LineTracker lines_;
    char lastReceived_ = 0;
    char lastKey_ = 0;
    bool escapePressed_ = false;
    bool carrierSeen_ = false;
    bool connectSeen_ = false;  // the modem has said CONNECT
    bool lineLost_ = false;
    long lastArrival_ = 0;               // hundredths since midnight
    std::uint32_t droppedReported_ = 0;  // the driver's count of lost bytes, as last said
    bool localEcho_ = false;
    bool serverEchoes_ = false;
    // Telnet: 1 after an IAC, 2 after IAC and WILL, WONT, DO or DONT; 0 otherwise.
    int telnetState_ = 0;
    std::uint8_t telnetVerb_ = 0;
    bool lastWasTelnet_ = false;
    bool extendedKeyNext_ = false;  // the last key typed was the 0 of an extended key
};

}  // namespace vantrell
