#include "platform/terminal/key_decoder.h"

namespace vantrell {

namespace {

constexpr std::size_t maxSequenceLength = 32;
constexpr int loneEscapeWait = 25;
constexpr int sequenceWait = 250;

bool isParameterByte(char b) {
    return b >= 0x30 && b <= 0x3F;
}
bool isIntermediateByte(char b) {
    return b >= 0x20 && b <= 0x2F;
}
bool isFinalByte(char b) {
    return b >= 0x40 && b <= 0x7E;
}

// Scan code of a "CSI n ~" key, 0 for numbers no key sends.
char tildeKey(int n) {
    switch (n) {
        case 1:
        case 7:
            return scan::Home;
        case 2:
            return scan::Insert;
        case 3:
            return scan::Delete;
        case 4:
        case 8:
            return scan::End;
        case 5:
            return scan::PageUp;
        case 6:
            return scan::PageDown;
        case 11:
            return scan::F1;
        case 12:
            return scan::F2;
        case 13:
            return scan::F3;
        case 14:
            return scan::F4;
        case 15:
            return scan::F5;
        case 17:
            return scan::F6;
        case 18:
            return scan::F7;
        case 19:
            return scan::F8;
        case 20:
            return scan::F9;
        case 21:
            return scan::F10;
        case 23:
            return scan::F11;
        case 24:
            return scan::F12;
        default:
            return 0;
    }
}

// Scan code of a cursor or F1..F4 key named by a final letter, 0 for other letters.
char letterKey(char final) {
    switch (final) {
        case 'A':
            return scan::Up;
        case 'B':
            return scan::Down;
        case 'C':
            return scan::Right;
        case 'D':
            return scan::Left;
        case 'H':
            return scan::Home;
        case 'F':
            return scan::End;
        case 'P':
            return scan::F1;
        case 'Q':
            return scan::F2;
        case 'R':
            return scan::F3;
        case 'S':
            return scan::F4;
        default:
            return 0;
    }
}

}  // namespace

int ControlSequence::parameter(std::size_t index) const {
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i) {
        start = parameters.find(';', start);
        if (start == std::string::npos) return 0;
        ++start;
    }
    // Digits as far as they go, held below a value no key uses (atoi's overflow
    // is undefined, and a sequence may carry up to 32 digits).
    int value = 0;
    for (std::size_t i = start;
         i < parameters.size() && parameters[i] >= '0' && parameters[i] <= '9'; ++i) {
        if (value < 100000) value = value * 10 + (parameters[i] - '0');
    }
    return value;
}

int KeyDecoder::waitMilliseconds() const {
    switch (state_) {
        case State::Escape:
            return loneEscapeWait;
        case State::Sequence:
            return sequenceWait;
        default:
            return 0;
    }
}

void KeyDecoder::feed(char byte) {
    switch (state_) {
        case State::Ground:
            if (byte == escapeKey) {
                state_ = State::Escape;
                raw_.assign(1, byte);
            } else {
                pushPlain(byte);
            }
            return;

        case State::Escape:
            if (byte == '[' || byte == 'O') {
                state_ = State::Sequence;
                seq_ = ControlSequence{};
                seq_.introducer = byte;
                raw_.push_back(byte);
                return;
            }
            // ESC and then a key of its own: the Escape key came first.
            keys_.push_back(escapeKey);
            state_ = State::Ground;
            feed(byte);
            return;

        case State::Sequence:
            raw_.push_back(byte);
            if (raw_.size() > maxSequenceLength) {
                state_ = State::Ground;  // garbage: drop it whole
                return;
            }
            // The Linux console sends F1..F5 as ESC [ [ A..E.
            if (seq_.introducer == '[' && raw_.size() == 3 && byte == '[') {
                seq_.privateMarker = '[';
                return;
            }
            if (isParameterByte(byte)) {
                if (seq_.parameters.empty() && seq_.privateMarker == '\0' &&
                    (byte == '<' || byte == '=' || byte == '>' || byte == '?')) {
                    seq_.privateMarker = byte;
                } else {
                    seq_.parameters.push_back(byte);
                }
                return;
            }
            if (isIntermediateByte(byte)) return;
            state_ = State::Ground;
            if (isFinalByte(byte)) {
                seq_.final = byte;
                translate(seq_);
            } else {
                feed(byte);  // a control character cuts the sequence short
            }
            return;
    }
}

void KeyDecoder::expire() {
    if (state_ == State::Escape) keys_.push_back(escapeKey);
    state_ = State::Ground;
    raw_.clear();
}

char KeyDecoder::nextKey() {
    if (keys_.empty()) return 0;
    const char k = keys_.front();
    keys_.pop_front();
    return k;
}

MouseReport KeyDecoder::nextMouseReport() {
    if (mouseReports_.empty()) return MouseReport{};
    const MouseReport r = mouseReports_.front();
    mouseReports_.pop_front();
    return r;
}

void KeyDecoder::translate(const ControlSequence& seq) {
    if (seq.privateMarker == '[') {
        if (seq.final >= 'A' && seq.final <= 'E')
            pushExtended(static_cast<char>(scan::F1 + (seq.final - 'A')));
        return;
    }
    if (seq.privateMarker == '<' && seq.introducer == '[') {
        MouseReport report;
        if (parseMouseReport(seq.parameters, seq.final, report)) mouseReports_.push_back(report);
        return;
    }
    // Other private sequences carry no key.
    if (seq.privateMarker != '\0') return;

    if (seq.introducer == 'O') {
        // Keypad in application mode: Enter and the digit and operator keys.
        if (seq.final == 'M') {
            keys_.push_back('\r');
            return;
        }
        if (seq.final >= 'j' && seq.final <= 'y') {
            keys_.push_back(static_cast<char>('*' + (seq.final - 'j')));
            return;
        }
    }
    if (seq.introducer == '[' && seq.final == '~') {
        if (const char k = tildeKey(seq.parameter(0))) pushExtended(k);
        return;
    }
    if (seq.introducer == '[' && seq.final == 'Z') {
        pushExtended(scan::ShiftTab);
        return;
    }
    if (const char k = letterKey(seq.final)) pushExtended(k);
}

void KeyDecoder::pushExtended(char scanCode) {
    keys_.push_back('\0');
    keys_.push_back(scanCode);
}

void KeyDecoder::pushPlain(char byte) {
    // NUL (Ctrl-Space, Ctrl-@) is no key the program reads; passed on as a lone 0
    // it would make the next key pass for the scan code of an extended key.
    if (byte == '\0') return;
    keys_.push_back(byte == 127 ? backspaceKey : byte);
}

}  // namespace vantrell
