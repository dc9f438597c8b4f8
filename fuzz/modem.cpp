// The built-in modem: the program's command bytes, the far end's telnet bytes,
// dial outcomes, hang-ups and the passing of time, in the order the input gives.
// Each step is one byte choosing the event and what it needs after it.
#include <chrono>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "platform/line/modem_hayes.h"
#include "platform/line/modem_telnet.h"

namespace {

using namespace vantrell;
using vantrell::fuzz::check;

// The far end's bytes through the telnet layer alone: what it gives the program
// is never more than came in, and its answers are whole three-byte refusals, but
// for the far end's echo, which is agreed to.
void checkTelnet(const std::uint8_t* data, std::size_t size) {
    TelnetCodec codec;
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> replies;
    codec.fromRemote(data, size, out, replies);
    check(out.size() <= size, "telnet gave more data than it was sent");
    check(replies.size() % 3 == 0, "a telnet answer that is not three bytes");
    for (std::size_t i = 0; i < replies.size(); i += 3) {
        const bool echoAgreed =
            replies[i + 1] == telnet::doOption && replies[i + 2] == telnet::echo;
        check(replies[i] == telnet::iac &&
                  (replies[i + 1] == telnet::dont || replies[i + 1] == telnet::wont || echoAgreed),
              "a telnet answer that is neither a refusal nor the echo agreed to");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    checkTelnet(data, size);

    vantrell::fuzz::Bytes in(data, size);
    HayesModem modem(ModemOptions{std::chrono::milliseconds(50)});
    HayesModem::Time now{};
    bool dialing = false;
    while (!in.empty()) {
        const std::uint8_t event = in.byte();
        switch (event % 8) {
            case 0:
            case 1:
            case 2:  // a run of the program's bytes, mostly commands
                for (const char c : in.take(1 + event / 8)) {
                    modem.fromTerminal(static_cast<std::uint8_t>(c), now);
                }
                break;
            case 3: {  // bytes from the far end
                const std::string_view bytes = in.take(1 + event / 8);
                modem.fromRemote(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
                break;
            }
            case 4:  // the dial the modem asked for ends
                if (dialing) modem.dialResult((event & 8) != 0, now);
                dialing = false;
                break;
            case 5:
                modem.remoteClosed();
                break;
            case 6:
                modem.hangUp();
                break;
            case 7:  // time passes: up to about 20 seconds
                now += std::chrono::milliseconds(80 * (event / 8) + in.byte());
                modem.tick(now);
                break;
        }
        if (const auto next = modem.nextDeadline()) {
            check(*next >= now - std::chrono::hours(1), "a deadline far in the past");
        }
        if (const auto request = modem.takeDialRequest()) {
            check(!request->host.empty() && request->port != 0, "a dial to no address");
            dialing = true;
        }
        modem.takeToTerminal();
        modem.takeToRemote();
        modem.takeHangUpRequest();
    }
    return 0;
}
