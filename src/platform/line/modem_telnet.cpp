#include "platform/line/modem_telnet.h"

namespace vantrell {

void TelnetCodec::fromRemote(const std::uint8_t* bytes, std::size_t size,
                             std::vector<std::uint8_t>& data, std::vector<std::uint8_t>& replies) {
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t b = bytes[i];
        switch (state_) {
            case State::AfterCr:
                state_ = State::Data;
                if (b == 0) break;  // CR NUL is a bare CR
                [[fallthrough]];
            case State::Data:
                if (b == telnet::iac) {
                    state_ = State::Command;
                } else {
                    data.push_back(b);
                    if (b == '\r') state_ = State::AfterCr;
                }
                break;
            case State::Command:
                if (b == telnet::iac) {
                    data.push_back(b);
                    state_ = State::Data;
                } else if (b >= telnet::will) {
                    command_ = b;
                    state_ = State::Option;
                } else if (b == telnet::sb) {
                    state_ = State::Subnegotiation;
                } else {
                    state_ = State::Data;  // NOP, GA, data mark and the like: nothing to do
                }
                break;
            case State::Option:
                if (b == telnet::echo && (command_ == telnet::will || command_ == telnet::wont)) {
                    // Echo by the far end: agreed to (or its end acknowledged) once
                    // per change, and told to the program.
                    const bool echoes = command_ == telnet::will;
                    if (echoes != farEndEchoes_) {
                        farEndEchoes_ = echoes;
                        replies.insert(replies.end(),
                                       {telnet::iac, echoes ? telnet::doOption : telnet::dont, b});
                    }
                    data.insert(data.end(), {telnet::iac, command_, b});
                    state_ = State::Data;
                    break;
                }
                // Nothing else is enabled: refuse what is offered or asked; a refusal
                // of something we never had needs no answer.
                if (command_ == telnet::will) {
                    replies.insert(replies.end(), {telnet::iac, telnet::dont, b});
                } else if (command_ == telnet::doOption) {
                    replies.insert(replies.end(), {telnet::iac, telnet::wont, b});
                }
                state_ = State::Data;
                break;
            case State::Subnegotiation:
                if (b == telnet::iac) state_ = State::SubnegotiationIac;
                break;
            case State::SubnegotiationIac:
                state_ = b == telnet::se ? State::Data : State::Subnegotiation;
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
