// server.cfg: the text as the reader takes it, and the same text as a file,
// which must give the same settings.
#include "server/server_config.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz_support.h"

namespace {

using namespace vantrell;
using vantrell::fuzz::check;
using vantrell::fuzz::scratchFolder;

}  // namespace

// Parses the input twice, once from memory and once through a file, and compares the two results
// field by field. Input over 8192 bytes is skipped.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 8192) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ServerConfig config = parseServerConfig(text);
    check(config.serverPort >= Com1 && config.serverPort <= Com3, "a port that is not COM1-3");
    check(config.serverBaud < baudIndexCount, "a speed that is not one of the rates");
    // Both values are free text, so a line end or a 1A byte, the DOS end-of-file mark, inside one
    // would mean the parser read on past the end of its setting.
    for (const std::string* value : {&config.phoneNumber, &config.ratingFormula}) {
        check(value->find('\n') == std::string::npos && value->find('\x1a') == std::string::npos,
              "a value that runs past its line");
    }

    {
        // Binary mode keeps line ends byte for byte, and truncation drops what an earlier input
        // left. The enclosing block closes the stream, so the text is flushed before
        // loadServerConfig opens the file.
        std::ofstream out(scratchFolder() / "server.cfg", std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    ServerConfig loaded;
    std::string error;
    check(loadServerConfig(scratchFolder(), loaded, &error), "server.cfg cannot be read:", error);
    check(loaded.serverPort == config.serverPort && loaded.serverBaud == config.serverBaud &&
              loaded.phoneNumber == config.phoneNumber &&
              loaded.ratingFormula == config.ratingFormula,
          "the file gives other settings than its text");
    return 0;
}
