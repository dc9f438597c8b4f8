/*
 * Turns setting strings, normally taken from the environment, into line objects, and builds a PC
 * that owns three of them.
 */
#include "platform/line/serial_line_factory.h"

#include <cstdlib>

#include "platform/line/serial_line_modem.h"
#include "platform/line/serial_line_socket.h"
#include "platform/line/serial_line_tcp.h"
#include "platform/line/serial_line_tty.h"

namespace vantrell {

std::unique_ptr<SerialLine> makeSerialLine(std::string_view setting,
                                           const ModemOptions& modemOptions) {
    if (setting.empty() || setting == "modem") return std::make_unique<ModemLine>(modemOptions);
    // substr() clamps, so settings shorter than four characters are fine here.
    if (setting.substr(0, 4) == "tcp:") {
        const std::optional<HostPort> peer = parseHostPort(setting.substr(4), 0);
        // Port 0 stands for "none given": a raw TCP peer has no default port.
        if (!peer || peer->port == 0) {
            return std::make_unique<TcpLine>(
                std::string(setting), std::string(setting) + " is no address: give tcp:HOST:PORT");
        }
        return std::make_unique<TcpLine>(*peer);
    }
    // Whatever matched nothing above is taken as a device path, a misspelt "modem" included.
    return std::make_unique<TtyLine>(std::string(setting));
}

std::string lineSettingFromEnvironment(int comNumber) {
    const std::string name = "VANTRELL_COM" + std::to_string(comNumber);
    const char* value = std::getenv(name.c_str());
    // getenv() returns null for an unset variable, from which a std::string must not be built.
    return value ? std::string(value) : std::string();
}

std::unique_ptr<EmulatedPc> makePcFromEnvironment() {
    std::array<std::unique_ptr<SerialLine>, 3> lines;
    for (int com = 0; com < 3; ++com)
        lines[com] = makeSerialLine(lineSettingFromEnvironment(com + 1));
    return std::make_unique<EmulatedPc>(std::move(lines));
}

}  // namespace vantrell
