// Dialing a tcp: line whose peer refuses the connection: the built program in
// tmux at 80x25, and without a terminal (`vantrell /server > log`) with its output
// in a file and its input at its end.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "support/command_run.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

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

// server.cfg for the number 555-0100, in the current folder.
void writeServerConfig() {
    std::ofstream cfg("server.cfg", std::ios::binary);
    for (const char* line :
         {"Port", "1", "Speed", "115200", "Number", "555-0100", "R", "0", "R",       "0",
          "R",    "0", "R",     "0",      "R",      "0",        "R", "0", "Formula", ""}) {
        cfg << line << "\r\n";
    }
}

// On a cleared screen each dial says that ESC stops it, the line says where it
// connects and why that failed, BUSY makes the program dial again; ESC ends the
// program, which says that no connection was made.
TEST(ServerDialTest, ARefusedConnectionIsSaidAndDialledAgainUntilEsc) {
    ASSERT_TRUE(testing::tmuxAvailable()) << "tmux is missing; scripts/setup.sh installs it";
    testing::TempDirectory folder;
    writeServerConfig();
    const std::string address = "127.0.0.1:" + std::to_string(refusingPort());
    testing::TmuxSession session({"/server"}, 80, 25, folder.path(),
                                 {"VANTRELL_COM1=tcp:" + address});
    ASSERT_TRUE(session.started());
    const std::string dialing = "Dialing 555-0100...  (ESC stops)";
    const std::string refused = "No connection: " + address + ": Connection refused";
    const auto shows = [](const testing::TmuxSession::Screen& screen, const std::string& start) {
        return std::count_if(screen.begin(), screen.end(),
                             [&](const std::string& l) { return l.starts_with(start); });
    };
    ASSERT_TRUE(session.waitForScreen([&](const testing::TmuxSession::Screen& screen) {
        return shows(screen, dialing) >= 2 && shows(screen, refused) >= 1;
    })) << session.dump();
    const testing::TmuxSession::Screen screen = session.screen();
    EXPECT_TRUE(screen[0].starts_with(dialing)) << session.dump();
    EXPECT_GE(shows(screen, "Connecting to tcp:" + address + "..."), 1) << session.dump();
    session.sendKeys("Escape");
    EXPECT_EQ(session.waitForExit(), 0) << session.dump();
    EXPECT_TRUE(session.waitForScreen([&](const testing::TmuxSession::Screen& s) {
        return shows(s, "vantrell: No connection was made: dialing was stopped.") == 1;
    })) << session.dump();
}

// With nobody to type (the input at its end) dialing stops at once: the output
// starts with the dialing line (no stray piece of the board before it), and
// stderr says that no connection was made.
TEST(ServerPlainTest, TheEndOfTheInputStopsDialingAndSaysNoConnectionWasMade) {
    testing::TempDirectory folder;
    writeServerConfig();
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
