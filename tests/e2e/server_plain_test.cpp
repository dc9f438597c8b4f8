// Chess-server mode without a terminal (`vantrell /server > log`): the built
// program with its output in a file and its input at its end.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/command_run.h"
#include "support/temp_dir.h"

namespace vantrell {
namespace {

// A port on 127.0.0.1 where nobody listens.
int refusingPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// With nobody to type (the input at its end) dialing stops at once: the output
// starts with the dialing line (no stray piece of the board before it), and
// stderr says that no connection was made.
TEST(ServerPlainTest, TheEndOfTheInputStopsDialingAndSaysNoConnectionWasMade) {
    testing::TempDirectory folder;
    {
        std::ofstream cfg(folder.path() / "server.cfg", std::ios::binary);
        for (const char* line :
             {"Port", "1", "Speed", "115200", "Number", "555-0100", "R", "0", "R",       "0",
              "R",    "0", "R",     "0",      "R",      "0",        "R", "0", "Formula", ""}) {
            cfg << line << "\r\n";
        }
    }
    const testing::CommandRun run =
        testing::runCommand("VANTRELL_COM1=tcp:127.0.0.1:" + std::to_string(refusingPort()) + " " +
                            testing::builtProgram("vantrell") + " /server");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("Dialing 555-0100...  (ESC stops)\n")) << run.out;
    EXPECT_EQ(run.out.find('|'), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "vantrell: No connection was made: dialing was stopped.\n");
}

}  // namespace
}  // namespace vantrell
