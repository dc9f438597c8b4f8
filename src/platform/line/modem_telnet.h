// The telnet side of the built-in modem, as a telnet client that wants no
// options but one: the far end's option requests are refused and never reach the
// program, IAC IAC is one data byte 0xFF, and the program's CR goes out as CR LF.
// The one is ECHO: the far end's offer to echo (IAC WILL ECHO, before a password)
// is accepted and its end (IAC WONT ECHO) acknowledged, and both are passed on to
// the program as they came, so that its terminal stops and starts echoing keys.
#pragma once

#include <cstdint>
#include <vector>

namespace vantrell {

namespace telnet {
constexpr std::uint8_t se = 240;
constexpr std::uint8_t sb = 250;
constexpr std::uint8_t will = 251;
constexpr std::uint8_t wont = 252;
constexpr std::uint8_t doOption = 253;
constexpr std::uint8_t dont = 254;
constexpr std::uint8_t iac = 255;
constexpr std::uint8_t echo = 1;  // the ECHO option
}  // namespace telnet

class TelnetCodec {
  public:
    // Forgets any half-read command: a new connection.
    void reset() {
        state_ = State::Data;
        farEndEchoes_ = false;
    }

    // Splits bytes from the far end into data for the program (`data`) and the
    // answers the far end's negotiation needs (`replies`).
    void fromRemote(const std::uint8_t* bytes, std::size_t size, std::vector<std::uint8_t>& data,
                    std::vector<std::uint8_t>& replies);

    // Appends what one byte from the program becomes on the wire.
    static void toRemote(std::uint8_t value, std::vector<std::uint8_t>& out);

  private:
    enum class State { Data, AfterCr, Command, Option, Subnegotiation, SubnegotiationIac };
    State state_ = State::Data;
    std::uint8_t command_ = 0;
    bool farEndEchoes_ = false;  // we agreed that the far end echoes
};

}  // namespace vantrell
