// The built-in modem's command side and its telnet client, on a virtual clock.
#include "platform/line/modem_hayes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/line/modem_telnet.h"

namespace vantrell {
namespace {

using namespace std::chrono_literals;
using Time = HayesModem::Time;

std::string text(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Time passes only when a test adds to `now`. Both `type` and `wait` empty the terminal output, so
// each answer holds just what came since the last look.
class HayesModemTest : public testing::Test {
  protected:
    // Types `keys` at the current virtual time and returns the modem's answer.
    std::string type(std::string_view keys) {
        // The whole string is typed at one instant with no tick in between; a test that needs gaps
        // between keys splits the string and moves `now` itself.
        for (char c : keys) modem.fromTerminal(static_cast<std::uint8_t>(c), now);
        return text(modem.takeToTerminal());
    }
    // The clock moves before the tick, so a deadline exactly at the new time already fires.
    std::string wait(std::chrono::milliseconds span) {
        now += span;
        modem.tick(now);
        return text(modem.takeToTerminal());
    }
    // Leaves the modem online with its output drained: `type` discards the echo of the dial
    // command, so only the CONNECT line is left to compare.
    void connect(std::string_view dialCommand = "ATDT127.0.0.1:5000\r") {
        type(dialCommand);
        ASSERT_TRUE(modem.takeDialRequest());
        modem.dialResult(true, now);
        ASSERT_EQ(text(modem.takeToTerminal()), "\r\nCONNECT 9600\r\n");
    }

    HayesModem modem;
    Time now = Time(1h);
};

TEST_F(HayesModemTest, CommandsAndResultCodes) {
    struct Case {
        const char* typed;
        const char* answer;
    };
    // One modem runs these lines in order, so settings carry over: S7 reads as 050 because nothing
    // before it has changed it. An answer is the echo with its CR, then each result between CR LF
    // pairs. Port 99999 must give ERROR without starting a call, or the next line would reach a
    // modem that is dialing.
    const Case cases[] = {
        {"AT\r", "AT\r\r\nOK\r\n"},
        {"at\r", "at\r\r\nOK\r\n"},
        {"xyAT\r", "xyAT\r\r\nOK\r\n"},  // what comes before AT is not a command
        {"\r", "\r"},
        {"ATJ\r", "ATJ\r\r\nERROR\r\n"},
        {"ATL2M1X4&C1&D2\r", "ATL2M1X4&C1&D2\r\r\nOK\r\n"},
        {"ATS7?\r", "ATS7?\r\r\n050\r\n\r\nOK\r\n"},
        {"ATS12=5S12?\r", "ATS12=5S12?\r\r\n005\r\n\r\nOK\r\n"},
        {"ATS12=300\r", "ATS12=300\r\r\nERROR\r\n"},
        {"ATZX\b\r", "ATZX\b\r\r\nOK\r\n"},  // backspace takes the X away
        {"ATD\r", "ATD\r\r\nERROR\r\n"},
        {"ATDT host:99999\r", "ATDT host:99999\r\r\nERROR\r\n"},
        {"ATO\r", "ATO\r\r\nNO CARRIER\r\n"},
        {"ATA\r", "ATA\r\r\nNO CARRIER\r\n"},
        {"ATI\r", "ATI\r\r\nVantrell modem (telnet dialer)\r\n\r\nOK\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(type(c.typed), c.answer);
    }
    // A/ runs the last command line again at once.
    EXPECT_EQ(type("ATS7=9S7?\r"), "ATS7=9S7?\r\r\n009\r\n\r\nOK\r\n");
    EXPECT_EQ(type("A/"), "A/\r\n009\r\n\r\nOK\r\n");
}

TEST_F(HayesModemTest, EchoVerboseAndQuietSettings) {
    EXPECT_EQ(type("ATE0\r"), "ATE0\r\r\nOK\r\n");  // echo ends after this line
    EXPECT_EQ(type("AT\r"), "\r\nOK\r\n");
    // V0 already applies to its own answer: the digit 0 for OK with a bare CR, and 4 for ERROR
    // below. Q1 likewise silences even its own OK.
    EXPECT_EQ(type("ATV0\r"), "0\r");
    EXPECT_EQ(type("ATJ\r"), "4\r");
    EXPECT_EQ(type("ATQ1\r"), "");
    EXPECT_EQ(type("ATZ\r"), "\r\nOK\r\n");  // typed unechoed, answered after the reset
    EXPECT_EQ(type("AT\r"), "AT\r\r\nOK\r\n");
}

TEST_F(HayesModemTest, DialStrings) {
    struct Case {
        const char* typed;
        HostPort target;
    };
    // The port is 23 unless one is given. Spaces, the brackets of an IPv6 address and a closing
    // semicolon do not reach the target, so `[::1]:77;` gives host ::1 and port 77.
    const Case cases[] = {
        {"ATDTfreechess.org\r", {"freechess.org", 23}},
        {"atdt freechess.org:5000\r", {"freechess.org", 5000}},
        {"ATDPtelehack.com\r", {"telehack.com", 23}},
        {"ATDtelehack.com\r", {"elehack.com", 23}},  // its t is the tone modifier
        {"ATD[::1]:77;\r", {"::1", 77}},
        {"ATDT 127.0.0.1 : 5000\r", {"127.0.0.1", 5000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new modem for each case, because a dial line leaves it dialing, where the next key
        // would abandon the call.
        HayesModem fresh;
        for (const char* p = c.typed; *p; ++p)
            fresh.fromTerminal(static_cast<std::uint8_t>(*p), now);
        EXPECT_EQ(fresh.mode(), HayesModem::Mode::Dialing);
        EXPECT_EQ(fresh.takeDialRequest(), c.target);
    }
}

TEST_F(HayesModemTest, BusyComesNoSoonerThanARealModemWould) {
    type("ATDT127.0.0.1:1\r");
    const Time dialled = now;
    ASSERT_TRUE(modem.takeDialRequest());
    // Traced from the dial: refused at 5 ms, still silent at 1005 ms, and BUSY at 5 + 1000 + 995 =
    // 2000 ms, the deadline reported in between.
    now += 5ms;
    modem.dialResult(false, now);  // refused at once
    EXPECT_EQ(wait(1s), "");
    EXPECT_EQ(modem.nextDeadline(), dialled + 2s);
    EXPECT_EQ(wait(995ms), "\r\nBUSY\r\n");
    EXPECT_EQ(modem.mode(), HayesModem::Mode::Command);
}

TEST_F(HayesModemTest, NoAnswerWithinS7IsBusy) {
    // Commands run from left to right, so S7 is already 3 when the same line dials.
    type("ATS7=3DTexample.org\r");
    ASSERT_TRUE(modem.takeDialRequest());
    EXPECT_EQ(wait(2999ms), "");
    EXPECT_FALSE(modem.takeHangUpRequest());
    EXPECT_EQ(wait(1ms), "\r\nBUSY\r\n");
    EXPECT_TRUE(modem.takeHangUpRequest()) << "the attempt is given up";
}

TEST_F(HayesModemTest, AKeyWhileDialingAbandonsTheCall) {
    type("ATDTexample.org\r");
    ASSERT_TRUE(modem.takeDialRequest());
    EXPECT_EQ(type("x"), "\r\nNO CARRIER\r\n");
    EXPECT_TRUE(modem.takeHangUpRequest());
    modem.dialResult(true, now);  // the connection that comes too late is dropped
    EXPECT_TRUE(modem.takeHangUpRequest());
    EXPECT_EQ(modem.mode(), HayesModem::Mode::Command);
}

TEST_F(HayesModemTest, OnlineDataGoesOutAsATelnetClientSendsIt) {
    connect();
    EXPECT_EQ(type("set style 12\r\xff"), "") << "no echo once online";
    // CR goes out as CR LF, the telnet line end, and a data byte 0xFF is doubled so that the far
    // end does not take it for the start of a command.
    EXPECT_EQ(text(modem.takeToRemote()), "set style 12\r\n\xff\xff");
    const std::string far("fics% \xff\xfb\x03", 9);
    modem.fromRemote(reinterpret_cast<const std::uint8_t*>(far.data()), far.size());
    EXPECT_EQ(text(modem.takeToTerminal()), "fics% ");
    EXPECT_EQ(text(modem.takeToRemote()), "\xff\xfe\x03");
    modem.remoteClosed();
    EXPECT_EQ(text(modem.takeToTerminal()), "\r\nNO CARRIER\r\n");
    EXPECT_EQ(modem.mode(), HayesModem::Mode::Command);
}

// Output to the far end piles up through the three failed attempts, so one comparison shows that
// no plus was lost: x, three, three, y and four.
TEST_F(HayesModemTest, EscapeNeedsGuardTimeBeforeAndAfter) {
    connect();
    // Too soon after data: the pluses are data.
    type("x");
    now += 100ms;
    type("+++");
    EXPECT_EQ(wait(2s), "");
    // Data right after the pluses: no escape either.
    now += 2s;
    type("++");
    now += 100ms;
    type("+");
    // The y comes 500 ms after the last plus, inside the 1 s guard time, and so cancels the
    // escape.
    now += 500ms;
    type("y");
    EXPECT_EQ(wait(2s), "");
    // Four pluses are not three.
    now += 2s;
    type("++++");
    EXPECT_EQ(wait(2s), "");
    EXPECT_EQ(modem.mode(), HayesModem::Mode::Online);
    EXPECT_EQ(text(modem.takeToRemote()), "x++++++y++++") << "every plus went out as data";

    // Silence, three pluses, silence: command mode, one guard time after the last.
    now += 2s;
    type("+");
    now += 200ms;
    type("++");
    // The pluses may come 200 ms apart; the deadline runs from the last of them, not the first.
    EXPECT_EQ(modem.nextDeadline(), now + 1s);
    EXPECT_EQ(wait(999ms), "");
    EXPECT_EQ(wait(1ms), "\r\nOK\r\n");
    EXPECT_EQ(modem.mode(), HayesModem::Mode::OnlineCommand);

    EXPECT_EQ(type("ATO\r"), "ATO\r\r\nCONNECT 9600\r\n");
    EXPECT_EQ(modem.mode(), HayesModem::Mode::Online);
    modem.takeToRemote();
    now += 2s;
    type("+++");
    EXPECT_EQ(wait(1s), "\r\nOK\r\n");
    EXPECT_EQ(type("ATH\r"), "ATH\r\r\nOK\r\n");
    EXPECT_TRUE(modem.takeHangUpRequest());
    EXPECT_EQ(modem.mode(), HayesModem::Mode::Command);
}

TEST_F(HayesModemTest, GuardTimeFollowsS12AndConnectReportsTheUartRate) {
    modem.setRate(2400);
    // S12 counts fiftieths of a second, so 5 gives 5 x 20 ms = 100 ms; a gap of exactly that
    // length is enough before the pluses and after them.
    type("ATS12=5\r");
    type("ATDTexample.org\r");
    ASSERT_TRUE(modem.takeDialRequest());
    modem.dialResult(true, now);
    EXPECT_EQ(text(modem.takeToTerminal()), "\r\nCONNECT 2400\r\n");
    now += 100ms;
    type("+++");
    EXPECT_EQ(wait(100ms), "\r\nOK\r\n");
}

TEST(TelnetCodecTest, FarEndBytes) {
    struct Case {
        std::vector<std::string> chunks;  // as they come off the socket
        std::string data;
        std::string replies;
    };
    const std::string iac("\xff");
    // Some literals are split because a hex escape takes in every hex digit that follows: \xff
    // directly before b would be read as one longer number.
    const Case cases[] = {
        {{"login: "}, "login: ", ""},
        {{"a\xff\xff"
          "b"},
         "a\xff"
         "b",
         ""},
        {{"\xff\xfb\x03\xff\xfb\x18"}, "", "\xff\xfe\x03\xff\xfe\x18"},  // WILL -> DONT
        // The far end's echo (around a password) is agreed to once and passed on.
        {{"\xff\xfb\x01pass\xff\xfb\x01word: \xff\xfc\x01\xff\xfc\x01"},
         "\xff\xfb\x01pass\xff\xfb\x01word: \xff\xfc\x01\xff\xfc\x01",
         "\xff\xfd\x01\xff\xfe\x01"},
        {{"\xff\xfd\x18\xff\xfd\x1f"}, "", "\xff\xfc\x18\xff\xfc\x1f"},  // DO -> WONT
        {{"\xff\xfc\x03\xff\xfe\x03"
          "x"},
         "x",
         ""},  // WONT, DONT: quiet
        {{"\xff\xfa\x18\x01\xff\xff\x02\xff\xf0"
          "ok"},
         "ok",
         ""},  // subnegotiation
        {{"\xff\xf1\xff\xf9"
          "go"},
         "go",
         ""},                                                // NOP, GA
        {{std::string("a\r\0b\r\nc", 7)}, "a\rb\r\nc", ""},  // CR NUL is CR
        {{"ab\xff", "\xfb",
          "\x03"
          "cd\r",
          std::string("\0e", 2)},
         "abcd\re",
         "\xff\xfe\x03"},
    };
    for (const Case& c : cases) {
        // The codec remembers a half-read command, a CR waiting for its NUL and an echo already
        // agreed to, so it is made once per case, outside the chunk loop. In the last case IAC,
        // WILL and 3 arrive in three chunks and still give a single DONT.
        TelnetCodec codec;
        std::vector<std::uint8_t> data;
        std::vector<std::uint8_t> replies;
        for (const std::string& chunk : c.chunks) {
            codec.fromRemote(reinterpret_cast<const std::uint8_t*>(chunk.data()), chunk.size(),
                             data, replies);
        }
        EXPECT_EQ(text(data), c.data) << c.chunks.front();
        EXPECT_EQ(text(replies), c.replies) << c.chunks.front();
    }
}

}  // namespace
}  // namespace vantrell
