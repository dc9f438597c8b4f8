#include "platform/line/modem_telnet.h"

namespace vantrell {

void TelnetCodec::fromRemote(const std::uint8_t* bytes, std::size_t size,
                             std::vector<std::uint8_t>& data, std::vector<std::uint8_t>& replies) {
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t b = bytes[i];
        switch (state) {
            case State::AfterCr:
                state = State::Data;
                if (b == 0) break;  // CR NUL is a bare CR
                [[fallthrough]];
            case State::Data:
                if (b == telnet::iac) {
                    state = State::Command;
                } else {
                    data.push_back(b);
                    if (b == '\r') state = State::AfterCr;
                }
                break;
            case State::Command:
                if (b == telnet::iac) {
                    data.push_back(b);
                    state = State::Data;
                } else if (b >= telnet::will) {
                    command = b;
                    state = State::Option;
                } else if (b == telnet::sb) {
                    state = State::Subnegotiation;
                } else {
                    state = State::Data;  // NOP, GA, data mark and the like: nothing to do
                }
                break;
            case State::Option:
                if (b == telnet::echo && (command == telnet::will || command == telnet::wont)) {
                    // Echo by the far end: agreed to (or its end acknowledged) once
                    // per change, and told to the program.
                    const bool echoes = command == telnet::will;
                    if (echoes != farEndEchoes) {
                        farEndEchoes = echoes;
                        replies.insert(replies.end(),
                                       {telnet::iac, echoes ? telnet::doOption : telnet::dont, b});
                    }
                    data.insert(data.end(), {telnet::iac, command, b});
                    state = State::Data;
                    break;
                }
                // Nothing else is enabled: refuse what is offered or asked; a refusal
                // of something we never had needs no answer.
                if (command == telnet::will) {
                    replies.insert(replies.end(), {telnet::iac, telnet::dont, b});
                } else if (command == telnet::doOption) {
                    replies.insert(replies.end(), {telnet::iac, telnet::wont, b});
                }
                state = State::Data;
                break;
            case State::Subnegotiation:
                if (b == telnet::iac) state = State::SubnegotiationIac;
                break;
            case State::SubnegotiationIac:
                state = b == telnet::se ? State::Data : State::Subnegotiation;
                break;
        }
    }
}

void TelnetCodec::toRemote(std::uint8_t value, std::vector<std::uint8_t>& out) {
    if (value == telnet::iac) {
        out.insert(out.end(), {telnet::iac, telnet::iac});
    } else if (value == '\r') {
        out.insert(out.end(), {'\r', '\n'});
    } else {
        out.push_back(value);
    }
}

}  // namespace vantrell
