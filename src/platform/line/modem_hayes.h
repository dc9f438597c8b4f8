// The command side of the built-in Hayes-style modem, with no I/O of its own:
// the line feeds it the program's bytes, the far end's bytes, the outcome of a
// dial and the time, and carries out what it asks for (bytes to the program,
// bytes to the far end, a number to dial, a hang-up).
//
// It knows AT commands with verbose (or, after ATV0, numeric) result codes,
// echo (ATE), ATD[T|P]host[:port], ATH, ATO, ATZ, ATI, S-registers and the
// escape "+++" with guard time before and after.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/line/modem_telnet.h"
#include "platform/line/serial_line_socket.h"

namespace vantrell {

struct ModemOptions {
    // The least time from a dial to its BUSY, as a real modem needs to hear the tone.
    std::chrono::milliseconds busyDelay{2000};
};

class HayesModem {
  public:
    using Time = std::chrono::steady_clock::time_point;
    enum class Mode { Command, Dialing, Online, OnlineCommand };

    explicit HayesModem(ModemOptions options_ = {});

    // The rate CONNECT reports: the one set in the UART.
    void setRate(int baud) { rate_ = baud; }
    // DTR dropped: any call is ended and the modem waits for commands.
    void hangUp();

    // A byte from the program: a command character, a key that abandons a dial,
    // or data for the far end.
    void fromTerminal(std::uint8_t value, Time now);
    // Bytes from the far end while online.
    void fromRemote(const std::uint8_t* bytes, std::size_t size);
    // How the dial the modem asked for went.
    void dialResult(bool connected, Time now);
    // The far end hung up.
    void remoteClosed();
    // Lets the timers run: BUSY, the dial time-out, the escape's guard time.
    void tick(Time now);
    // When tick() next has something to do.
    std::optional<Time> nextDeadline() const;

    Mode mode() const { return current_; }
    // Whether the far end's bytes are wanted now (online, not in command mode).
    bool readsRemote() const { return current_ == Mode::Online; }

    // What the modem asks of the line; each take empties it.
    std::vector<std::uint8_t> takeToTerminal() { return std::exchange(toTerminal_, {}); }
    std::vector<std::uint8_t> takeToRemote() { return std::exchange(toRemote_, {}); }
    std::optional<HostPort> takeDialRequest() { return std::exchange(dialRequest_, std::nullopt); }
    bool takeHangUpRequest() { return std::exchange(hangUpRequested_, false); }

  private:
    enum class Result { Ok, Connect, NoCarrier, Error, Busy };

    // Echoes and collects a command-line byte; runs the line at CR.
    void commandByte(std::uint8_t value, Time now);
    // Runs the commands after "AT" and answers with one result code.
    void execute(std::string_view commands, Time now);
    // Starts a call to the address in the dial string, or answers ERROR.
    void dial(std::string_view dialString, Time now);
    // Sends a byte to the far end, watching for the escape sequence.
    void onlineByte(std::uint8_t value, Time now);
    // Appends a result code, verbose or numeric, unless quiet.
    void result(Result code);
    // Appends a line of information text (ATI, S-register queries).
    void informationText(std::string_view text);
    // Ends any call or dial and returns to command mode.
    void endCall();
    // Factory settings: S-registers, echo, verbose results.
    void resetSettings();
    // The escape guard time from S12.
    std::chrono::milliseconds guardTime() const;

    ModemOptions options_;
    int rate_ = 9600;
    Mode current_ = Mode::Command;
    std::array<std::uint8_t, 256> registers_{};
    bool echo_ = true;
    bool verbose_ = true;
    bool quiet_ = false;

    std::string commandLine_;
    std::string lastCommand_;

    // Dialing.
    Time dialStartedAt_{};
    bool dialFailed_ = false;

    // Online: the escape sequence.
    Time lastTerminalByteAt_{};
    Time lastPlusAt_{};
    int plusCount_ = 0;

    TelnetCodec telnetCodec_;
    std::vector<std::uint8_t> toTerminal_;
    std::vector<std::uint8_t> toRemote_;
    std::optional<HostPort> dialRequest_;
    bool hangUpRequested_ = false;
};

}  // namespace vantrell
