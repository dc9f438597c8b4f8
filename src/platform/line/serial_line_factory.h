// Chooses what is plugged into each COM port. The environment variables
// VANTRELL_COM1, VANTRELL_COM2 and VANTRELL_COM3 each name one of:
//   modem            the built-in Hayes-style modem that dials over TCP (also
//                    when the variable is unset or empty);
//   tcp:HOST:PORT    a raw TCP connection to a peer that plays the modem;
//   a device path    a serial device or pseudo-terminal, such as /dev/ttyS0.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/line/modem_hayes.h"
#include "platform/line/serial_line.h"
#include "platform/pc/pc_emulator.h"

namespace vantrell {

// The line a setting names; a "tcp:" setting without a usable address gives a
// line that answers every dial with what is wrong with it.
std::unique_ptr<SerialLine> makeSerialLine(std::string_view setting,
                                           const ModemOptions& modemOptions = {});

// The setting of VANTRELL_COM<comNumber> (1..3), empty when unset.
std::string lineSettingFromEnvironment(int comNumber);

// A PC whose COM1..COM3 carry the lines the environment names.
std::unique_ptr<EmulatedPc> makePcFromEnvironment();

}  // namespace vantrell
