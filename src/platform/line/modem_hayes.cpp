/*
 * A byte-driven modem state machine that does no I/O and reads no clock: callers pass in the time
 * with the events that need it. Bytes from the program are command text, a key that abandons a
 * dial, or call data, depending on current_. Output gathers in toTerminal_, toRemote_,
 * dialRequest_ and hangUpRequested_, and the caller has to collect these after feeding an event. A
 * dial ends through dialResult() or tick(), and tick() also completes the escape, so the caller
 * must wake by nextDeadline().
 */
#include "platform/line/modem_hayes.h"

#include <cctype>

namespace vantrell {
namespace {

// Counts the leading "AT". commandByte() lets a line grow one character past this, to 256, so that
// an overlong line is still recognisable at CR and gets ERROR instead of being run cut short.
constexpr std::size_t maxCommandLine = 255;

char upper(char c) {
    // toupper() is undefined for negative values other than EOF, which a plain char above 127 may
    // be; hence the detour through unsigned char.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

}  // namespace

HayesModem::HayesModem(ModemOptions modemOptions) : options_(modemOptions) {
    resetSettings();
}

// Touches settings and no call state, so AT&F during a call keeps the connection, while ATZ calls
// endCall() first.
void HayesModem::resetSettings() {
    registers_.fill(0);
    registers_[2] = '+';  // escape character
    registers_[3] = '\r';
    registers_[4] = '\n';
    registers_[5] = 8;    // backspace
    registers_[6] = 2;    // seconds to wait for a dial tone
    registers_[7] = 50;   // seconds to wait for the far end to answer
    registers_[8] = 2;    // comma pause
    registers_[12] = 50;  // escape guard time in fiftieths of a second
    echo_ = true;
    verbose_ = true;
    quiet_ = false;
}

std::chrono::milliseconds HayesModem::guardTime() const {
    // S12 counts fiftieths of a second, 20 ms each: the default 50 gives 1000 ms, the largest
    // value 255 gives 5100 ms.
    return std::chrono::milliseconds(20 * registers_[12]);
}

// Clears the hang-up request that endCall() may just have raised, so the caller must drop the
// connection itself. Registers and lastCommand_ survive.
void HayesModem::hangUp() {
    endCall();
    commandLine_.clear();
    toTerminal_.clear();
    toRemote_.clear();
    dialRequest_.reset();
    hangUpRequested_ = false;
}

void HayesModem::endCall() {
    // Without a call or dial there is nothing to drop, so ATH in plain command mode leaves no
    // request behind.
    if (current_ != Mode::Command) hangUpRequested_ = true;
    current_ = Mode::Command;
    plusCount_ = 0;
}

void HayesModem::fromTerminal(std::uint8_t value, Time now) {
    switch (current_) {
        case Mode::Command:
        case Mode::OnlineCommand:
            commandByte(value, now);
            break;
        // The key is used up here: it is neither echoed nor taken as the start of a command.
        case Mode::Dialing:  // any key abandons the call
            endCall();
            result(Result::NoCarrier);
            break;
        case Mode::Online:
            onlineByte(value, now);
            break;
    }
}

void HayesModem::commandByte(std::uint8_t value, Time now) {
    // Echo comes before the byte is acted on, so the CR that ends a line appears ahead of the
    // answer to it.
    if (echo_) toTerminal_.push_back(value);
    const char c = static_cast<char>(value);
    // Hunts for "AT" in either case; anything before the A is dropped. A repeated A keeps the hunt
    // going, so "AAT" still starts a command.
    if (commandLine_.empty()) {
        if (upper(c) == 'A') commandLine_.push_back(c);
        return;
    }
    if (commandLine_.size() == 1) {
        if (upper(c) == 'T') {
            commandLine_.push_back(c);
        } else if (c == '/') {  // A/ repeats the last command line
            // Runs at once, without waiting for a CR. lastCommand_ is left as it is, so A/ can be
            // given again.
            commandLine_.clear();
            execute(lastCommand_, now);
        } else if (upper(c) != 'A') {
            commandLine_.clear();
        }
        return;
    }
    if (value == registers_[3]) {
        // Emptying the line first sends the next byte back to the hunt for "AT", whatever the
        // command does.
        const std::string line = std::exchange(commandLine_, {});
        if (line.size() > maxCommandLine) {
            result(Result::Error);
            return;
        }
        // The line holds at least "AT" here, so substr(2) is in range; a bare "AT" gives an empty
        // command, which answers OK.
        lastCommand_ = line.substr(2);
        execute(lastCommand_, now);
        return;
    }
    if (value == registers_[5] || value == 127) {
        // The "AT" itself can't be erased, which keeps the line past the two hunting stages above.
        if (commandLine_.size() > 2) commandLine_.pop_back();
        return;
    }
    if (value == registers_[4]) return;
    if (commandLine_.size() <= maxCommandLine) commandLine_.push_back(c);
}

// Works from left to right and stops at the first error, but what ran before it stays in force:
// "E0S300" turns echo off and then answers ERROR. D, A and O end the line because they settle the
// answer themselves.
void HayesModem::execute(std::string_view commands, Time now) {
    std::size_t i = 0;
    bool hadDigits = false;
    // Reads the digits at i; none gives 0, with hadDigits telling that apart from a typed 0.
    // Growth stops once the value reaches 100000, so "1234567" yields 123456: too large for the
    // range checks below, yet no overflow of int. The surplus digits are still consumed.
    const auto number = [&]() {
        int value = 0;
        hadDigits = false;
        while (i < commands.size() && std::isdigit(static_cast<unsigned char>(commands[i]))) {
            if (value < 100000) value = value * 10 + (commands[i] - '0');
            hadDigits = true;
            ++i;
        }
        return value;
    };
    while (i < commands.size()) {
        const char c = upper(commands[i++]);
        switch (c) {
            case ' ':
                break;
            case 'D':
                // The rest of the line is the address, so no command can follow D. There is no OK
                // either: the answer comes from dial(), dialResult() or tick().
                dial(commands.substr(i), now);
                return;
            case 'A':  // nobody is calling
                number();
                result(Result::NoCarrier);
                return;
            case 'E':
                echo_ = number() != 0;
                break;
            case 'V':
                verbose_ = number() != 0;
                break;
            case 'Q':
                quiet_ = number() != 0;
                break;
            case 'H':
                // H with any number but 0 is accepted and changes nothing.
                if (number() == 0) endCall();
                break;
            case 'O':
                number();
                if (current_ == Mode::OnlineCommand) {
                    current_ = Mode::Online;
                    plusCount_ = 0;
                    // Restarts the silence the escape needs, so a "+" typed right after ATO
                    // doesn't begin one.
                    lastTerminalByteAt_ = now;
                    result(Result::Connect);
                } else {
                    result(Result::NoCarrier);
                }
                return;
            case 'Z':
                number();
                // The reset also undoes Q1 and V0 given earlier, so the closing OK is sent in
                // verbose form.
                endCall();
                resetSettings();
                break;
            case 'I':
                number();
                informationText("Vantrell modem (telnet dialer)");
                break;
            case 'L':
            case 'M':
            case 'X':
            case 'B':
            case 'P':
            case 'T':
            case 'W':
            case 'Y':
                number();  // speaker, result set, tone or pulse: nothing to do here
                break;
            case '&': {
                if (i >= commands.size()) {
                    result(Result::Error);
                    return;
                }
                const char k = upper(commands[i++]);
                // Other letters after & are accepted together with their number and have no
                // effect.
                number();
                if (k == 'F') resetSettings();
                break;
            }
            case 'S': {
                const int reg = number();
                // Keeps the index inside the 256 registers. S without digits means register 0.
                if (reg > 255) {
                    result(Result::Error);
                    return;
                }
                if (i < commands.size() && commands[i] == '=') {
                    ++i;
                    const int value = number();
                    // "S7=" without a value is an error and does not store 0; values must fit the
                    // byte a register holds.
                    if (!hadDigits || value > 255) {
                        result(Result::Error);
                        return;
                    }
                    registers_[static_cast<std::size_t>(reg)] = static_cast<std::uint8_t>(value);
                } else if (i < commands.size() && commands[i] == '?') {
                    ++i;
                    char text[4];
                    const int v = registers_[static_cast<std::size_t>(reg)];
                    // Three digits with leading zeros: 8 reads as "008", 50 as "050".
                    text[0] = static_cast<char>('0' + v / 100);
                    text[1] = static_cast<char>('0' + v / 10 % 10);
                    text[2] = static_cast<char>('0' + v % 10);
                    text[3] = 0;
                    informationText(text);
                }
                break;
            }
            default:
                result(Result::Error);
                return;
        }
    }
    result(Result::Ok);
}

void HayesModem::dial(std::string_view dialString, Time now) {
    if (current_ != Mode::Command) {  // a call is already up
        result(Result::Error);
        return;
    }
    // One tone or pulse modifier, then the address; spaces and a closing ';' mean nothing.
    if (!dialString.empty() &&
        (upper(dialString.front()) == 'T' || upper(dialString.front()) == 'P')) {
        // Just one letter goes, so "ATDTpc1" dials "pc1".
        dialString.remove_prefix(1);
    }
    std::string address;
    for (char c : dialString) {
        if (c != ' ') address.push_back(c);
    }
    while (!address.empty() && address.back() == ';') address.pop_back();
    // 23 is the standard telnet port.
    const std::optional<HostPort> target = parseHostPort(address, 23);
    if (!target) {
        result(Result::Error);
        return;
    }
    // Nothing is answered yet. The caller collects dialRequest_ and reports through dialResult();
    // until then S7 limits the wait.
    current_ = Mode::Dialing;
    dialStartedAt_ = now;
    dialFailed_ = false;
    dialRequest_ = target;
}

void HayesModem::dialResult(bool connected, Time now) {
    if (current_ != Mode::Dialing || dialFailed_) {
        // A connection that arrives after a time-out or an abandoned dial has to be closed by the
        // caller, hence the request.
        if (connected) hangUpRequested_ = true;  // too late: the call was given up
        return;
    }
    if (!connected) {
        // The mode stays Dialing until tick() sends BUSY: with the default delay, a dial refused
        // after 100 ms is answered 2 s after it began.
        dialFailed_ = true;  // BUSY once the modem would have heard the tone
        return;
    }
    current_ = Mode::Online;
    // Telnet state left from the previous call would misread the first bytes of this one.
    telnetCodec_.reset();
    plusCount_ = 0;
    lastTerminalByteAt_ = now;
    result(Result::Connect);
}

void HayesModem::onlineByte(std::uint8_t value, Time now) {
    const std::uint8_t escape = registers_[2];
    // An S2 value above 127 turns the escape off.
    if (escape <= 127 && value == escape) {
        // The first escape character needs a guard time of silence before it, the next two must
        // each follow within one guard time. A quick fourth sets the count back to 0, so "++++" is
        // no escape.
        if (plusCount_ > 0 && plusCount_ < 3 && now - lastPlusAt_ <= guardTime()) {
            ++plusCount_;
        } else if (now - lastTerminalByteAt_ >= guardTime()) {
            plusCount_ = 1;
        } else {
            plusCount_ = 0;
        }
        lastPlusAt_ = now;
    } else {
        plusCount_ = 0;
    }
    // Set after the checks above, which need the time of the previous byte. Escape characters go
    // to the far end like other data.
    lastTerminalByteAt_ = now;
    TelnetCodec::toRemote(value, toRemote_);
}

void HayesModem::fromRemote(const std::uint8_t* bytes, std::size_t size) {
    // Bytes that arrive in other modes are lost, so the caller should read from the far end just
    // while readsRemote() holds. Answers to telnet negotiation go into toRemote_.
    if (current_ == Mode::Online) telnetCodec_.fromRemote(bytes, size, toTerminal_, toRemote_);
}

void HayesModem::remoteClosed() {
    // A call that is already over gets no second NO CARRIER.
    if (current_ != Mode::Online && current_ != Mode::OnlineCommand) return;
    endCall();
    result(Result::NoCarrier);
}

void HayesModem::tick(Time now) {
    if (current_ == Mode::Dialing) {
        // A time-out becomes a failed dial, and the check below may send BUSY in the same call.
        // With S7 at 1 and the default delay, BUSY still waits for the full 2 s.
        if (!dialFailed_ && now >= dialStartedAt_ + std::chrono::seconds(registers_[7])) {
            dialFailed_ = true;  // nobody answered in time
            hangUpRequested_ = true;
        }
        if (dialFailed_ && now >= dialStartedAt_ + options_.busyDelay) {
            current_ = Mode::Command;
            result(Result::Busy);
        }
    } else if (current_ == Mode::Online && plusCount_ == 3 && now >= lastPlusAt_ + guardTime()) {
        // The silence after the third character completes the escape. The connection stays up, and
        // ATO returns to it.
        current_ = Mode::OnlineCommand;
        plusCount_ = 0;
        result(Result::Ok);
    }
}

// Mirrors the conditions in tick(); change both together, or the caller sleeps past an event or
// wakes with nothing to do.
std::optional<HayesModem::Time> HayesModem::nextDeadline() const {
    if (current_ == Mode::Dialing) {
        return dialFailed_ ? dialStartedAt_ + options_.busyDelay
                           : dialStartedAt_ + std::chrono::seconds(registers_[7]);
    }
    if (current_ == Mode::Online && plusCount_ == 3) return lastPlusAt_ + guardTime();
    return std::nullopt;
}

void HayesModem::result(Result code) {
    if (quiet_) return;
    std::string text;
    char digit = '0';
    switch (code) {
        case Result::Ok:
            text = "OK";
            digit = '0';
            break;
        case Result::Connect:
            text = "CONNECT " + std::to_string(rate_);
            digit = '1';
            break;
        case Result::NoCarrier:
            text = "NO CARRIER";
            digit = '3';
            break;
        case Result::Error:
            text = "ERROR";
            digit = '4';
            break;
        case Result::Busy:
            text = "BUSY";
            digit = '7';
            break;
    }
    // S3 and S4 shape the answers as well as the input. BUSY is CR LF "BUSY" CR LF in verbose form
    // and "7" CR in numeric form.
    const std::uint8_t cr = registers_[3];
    const std::uint8_t lf = registers_[4];
    if (verbose_) {
        toTerminal_.insert(toTerminal_.end(), {cr, lf});
        toTerminal_.insert(toTerminal_.end(), text.begin(), text.end());
        toTerminal_.insert(toTerminal_.end(), {cr, lf});
    } else {
        toTerminal_.insert(toTerminal_.end(), {static_cast<std::uint8_t>(digit), cr});
    }
}

void HayesModem::informationText(std::string_view text) {
    const std::uint8_t cr = registers_[3];
    const std::uint8_t lf = registers_[4];
    // Numeric mode leaves out the leading CR LF but keeps the closing one. Quiet mode does not
    // suppress this text.
    if (verbose_) toTerminal_.insert(toTerminal_.end(), {cr, lf});
    toTerminal_.insert(toTerminal_.end(), text.begin(), text.end());
    toTerminal_.insert(toTerminal_.end(), {cr, lf});
}

}  // namespace vantrell
