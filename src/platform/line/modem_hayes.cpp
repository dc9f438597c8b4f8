#include "platform/line/modem_hayes.h"

#include <cctype>

namespace vantrell {
namespace {

constexpr std::size_t maxCommandLine = 255;

char upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

}  // namespace

HayesModem::HayesModem(ModemOptions modemOptions) : options(modemOptions) {
    resetSettings();
}

void HayesModem::resetSettings() {
    registers.fill(0);
    registers[2] = '+';  // escape character
    registers[3] = '\r';
    registers[4] = '\n';
    registers[5] = 8;    // backspace
    registers[6] = 2;    // seconds to wait for a dial tone
    registers[7] = 50;   // seconds to wait for the far end to answer
    registers[8] = 2;    // comma pause
    registers[12] = 50;  // escape guard time in fiftieths of a second
    echo = true;
    verbose = true;
    quiet = false;
}

std::chrono::milliseconds HayesModem::guardTime() const {
    return std::chrono::milliseconds(20 * registers[12]);
}

void HayesModem::hangUp() {
    endCall();
    commandLine.clear();
    toTerminal.clear();
    toRemote.clear();
    dialRequest.reset();
    hangUpRequested = false;
}

void HayesModem::endCall() {
    if (current != Mode::Command) hangUpRequested = true;
    current = Mode::Command;
    plusCount = 0;
}

void HayesModem::fromTerminal(std::uint8_t value, Time now) {
    switch (current) {
        case Mode::Command:
        case Mode::OnlineCommand:
            commandByte(value, now);
            break;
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
    if (echo) toTerminal.push_back(value);
    const char c = static_cast<char>(value);
    if (commandLine.empty()) {
        if (upper(c) == 'A') commandLine.push_back(c);
        return;
    }
    if (commandLine.size() == 1) {
        if (upper(c) == 'T') {
            commandLine.push_back(c);
        } else if (c == '/') {  // A/ repeats the last command line
            commandLine.clear();
            execute(lastCommand, now);
        } else if (upper(c) != 'A') {
            commandLine.clear();
        }
        return;
    }
    if (value == registers[3]) {
        const std::string line = std::exchange(commandLine, {});
        if (line.size() > maxCommandLine) {
            result(Result::Error);
            return;
        }
        lastCommand = line.substr(2);
        execute(lastCommand, now);
        return;
    }
    if (value == registers[5] || value == 127) {
        if (commandLine.size() > 2) commandLine.pop_back();
        return;
    }
    if (value == registers[4]) return;
    if (commandLine.size() <= maxCommandLine) commandLine.push_back(c);
}

void HayesModem::execute(std::string_view commands, Time now) {
    std::size_t i = 0;
    bool hadDigits = false;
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
                dial(commands.substr(i), now);
                return;
            case 'A':  // nobody is calling
                number();
                result(Result::NoCarrier);
                return;
            case 'E':
                echo = number() != 0;
                break;
            case 'V':
                verbose = number() != 0;
                break;
            case 'Q':
                quiet = number() != 0;
                break;
            case 'H':
                if (number() == 0) endCall();
                break;
            case 'O':
                number();
                if (current == Mode::OnlineCommand) {
                    current = Mode::Online;
                    plusCount = 0;
                    lastTerminalByteAt = now;
                    result(Result::Connect);
                } else {
                    result(Result::NoCarrier);
                }
                return;
            case 'Z':
                number();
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
                number();
                if (k == 'F') resetSettings();
                break;
            }
            case 'S': {
                const int reg = number();
                if (reg > 255) {
                    result(Result::Error);
                    return;
                }
                if (i < commands.size() && commands[i] == '=') {
                    ++i;
                    const int value = number();
                    if (!hadDigits || value > 255) {
                        result(Result::Error);
                        return;
                    }
                    registers[static_cast<std::size_t>(reg)] = static_cast<std::uint8_t>(value);
                } else if (i < commands.size() && commands[i] == '?') {
                    ++i;
                    char text[4];
                    const int v = registers[static_cast<std::size_t>(reg)];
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
    if (current != Mode::Command) {  // a call is already up
        result(Result::Error);
        return;
    }
    // One tone or pulse modifier, then the address; spaces and a closing ';' mean nothing.
    if (!dialString.empty() &&
        (upper(dialString.front()) == 'T' || upper(dialString.front()) == 'P')) {
        dialString.remove_prefix(1);
    }
    std::string address;
    for (char c : dialString) {
        if (c != ' ') address.push_back(c);
    }
    while (!address.empty() && address.back() == ';') address.pop_back();
    const std::optional<HostPort> target = parseHostPort(address, 23);
    if (!target) {
        result(Result::Error);
        return;
    }
    current = Mode::Dialing;
    dialStartedAt = now;
    dialFailed = false;
    dialRequest = target;
}

void HayesModem::dialResult(bool connected, Time now) {
    if (current != Mode::Dialing || dialFailed) {
        if (connected) hangUpRequested = true;  // too late: the call was given up
        return;
    }
    if (!connected) {
        dialFailed = true;  // BUSY once the modem would have heard the tone
        return;
    }
    current = Mode::Online;
    telnetCodec.reset();
    plusCount = 0;
    lastTerminalByteAt = now;
    result(Result::Connect);
}

void HayesModem::onlineByte(std::uint8_t value, Time now) {
    const std::uint8_t escape = registers[2];
    if (escape <= 127 && value == escape) {
        if (plusCount > 0 && plusCount < 3 && now - lastPlusAt <= guardTime()) {
            ++plusCount;
        } else if (now - lastTerminalByteAt >= guardTime()) {
            plusCount = 1;
        } else {
            plusCount = 0;
        }
        lastPlusAt = now;
    } else {
        plusCount = 0;
    }
    lastTerminalByteAt = now;
    TelnetCodec::toRemote(value, toRemote);
}

void HayesModem::fromRemote(const std::uint8_t* bytes, std::size_t size) {
    if (current == Mode::Online) telnetCodec.fromRemote(bytes, size, toTerminal, toRemote);
}

void HayesModem::remoteClosed() {
    if (current != Mode::Online && current != Mode::OnlineCommand) return;
    endCall();
    result(Result::NoCarrier);
}

void HayesModem::tick(Time now) {
    if (current == Mode::Dialing) {
        if (!dialFailed && now >= dialStartedAt + std::chrono::seconds(registers[7])) {
            dialFailed = true;  // nobody answered in time
            hangUpRequested = true;
        }
        if (dialFailed && now >= dialStartedAt + options.busyDelay) {
            current = Mode::Command;
            result(Result::Busy);
        }
    } else if (current == Mode::Online && plusCount == 3 && now >= lastPlusAt + guardTime()) {
        current = Mode::OnlineCommand;
        plusCount = 0;
        result(Result::Ok);
    }
}

std::optional<HayesModem::Time> HayesModem::nextDeadline() const {
    if (current == Mode::Dialing) {
        return dialFailed ? dialStartedAt + options.busyDelay
                          : dialStartedAt + std::chrono::seconds(registers[7]);
    }
    if (current == Mode::Online && plusCount == 3) return lastPlusAt + guardTime();
    return std::nullopt;
}

void HayesModem::result(Result code) {
    if (quiet) return;
    std::string text;
    char digit = '0';
    switch (code) {
        case Result::Ok:
            text = "OK";
            digit = '0';
            break;
        case Result::Connect:
            text = "CONNECT " + std::to_string(rate);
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
    const std::uint8_t cr = registers[3];
    const std::uint8_t lf = registers[4];
    if (verbose) {
        toTerminal.insert(toTerminal.end(), {cr, lf});
        toTerminal.insert(toTerminal.end(), text.begin(), text.end());
        toTerminal.insert(toTerminal.end(), {cr, lf});
    } else {
        toTerminal.insert(toTerminal.end(), {static_cast<std::uint8_t>(digit), cr});
    }
}

void HayesModem::informationText(std::string_view text) {
    const std::uint8_t cr = registers[3];
    const std::uint8_t lf = registers[4];
    if (verbose) toTerminal.insert(toTerminal.end(), {cr, lf});
    toTerminal.insert(toTerminal.end(), text.begin(), text.end());
    toTerminal.insert(toTerminal.end(), {cr, lf});
}

}  // namespace vantrell
