// The line routines over the UART driver on an emulated PC without receiving
// threads: the test plays the hardware, handing the UART one byte at a time, and
// the in-memory console's virtual clock measures the idle time.
#include "server/serial_link.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "platform/pc/pc_emulator.h"
#include "support/memory_console.h"
#include "support/serial_line_memory.h"

namespace vantrell {
namespace {

// A memory line whose carrier the test raises and drops.
class CarrierLine : public MemoryLine {
  public:
    LineStatus status() override {
        LineStatus s = MemoryLine::status();
        s.carrier = s.carrier && carrier;
        return s;
    }
    std::atomic<bool> carrier{true};
};

// The memory console, with a record of every pause (how many bytes had gone out
// on the line by then) and a hook run at each look at the keyboard, which is
// where every pass of the terminal begins.
class PassConsole : public MemoryConsole {
  public:
    struct Pause {
        std::size_t bytesSent;
        int milliseconds;
        friend bool operator==(const Pause&, const Pause&) = default;
    };

    void delay(int milliseconds) override {
        pauses.push_back(Pause{line ? line->sent().size() : 0, milliseconds});
        MemoryConsole::delay(milliseconds);
    }
    bool keyPressed() override {
        ++passes;
        if (onPass) onPass(passes);
        return MemoryConsole::keyPressed();
    }

    const MemoryLine* line = nullptr;
    std::vector<Pause> pauses;
    std::function<void(int)> onPass;
    int passes = 0;
};

class SerialLinkTest : public testing::Test {
  protected:
    SerialLinkTest() : pc(makeLines(), PcOptions{false, nullptr}) {
        serial.io = &pc;
        openPort(serial, Com1, 11, NoParity, EightDataBits, OneStopBit, NoFlowControl);
        console.line = line;
    }
    ~SerialLinkTest() override { closePort(serial, Com1); }

    std::array<std::unique_ptr<SerialLine>, 3> makeLines() {
        auto com1 = std::make_unique<CarrierLine>();
        line = com1.get();
        return {std::move(com1), nullptr, nullptr};
    }

    // The far end sends `text`: each byte reaches the UART and the driver's ring.
    void receive(std::string_view text) {
        for (char c : text) pc.receiveByte(Com1, static_cast<std::uint8_t>(c));
    }

    // Every word readWord finds until nothing is left to read.
    std::vector<std::string> readAllWords(SerialLink& link) {
        std::vector<std::string> words;
        while (link.charWaiting()) {
            std::string word;
            link.readWord(word);
            words.push_back(word);
        }
        return words;
    }

    SerialState serial;
    CarrierLine* line = nullptr;
    EmulatedPc pc;
    PassConsole console;
};

TEST_F(SerialLinkTest, SendLinePutsTheTextAndACarriageReturnEachFollowedBy1Ms) {
    struct Case {
        std::string text;
        std::string onTheLine;
    };
    const std::vector<Case> cases{{"set style 12", "set style 12\r"}, {"", "\r"}};
    SerialLink link(serial, Com1, console);
    for (const Case& c : cases) {
        const std::size_t before = line->sent().size();
        console.pauses.clear();
        link.sendLine(c.text);
        EXPECT_EQ(line->sent().substr(before), c.onTheLine) << "no line feed is added";
        std::vector<PassConsole::Pause> expected;
        for (std::size_t i = 1; i <= c.onTheLine.size(); ++i) {
            expected.push_back({before + i, 1});
        }
        EXPECT_EQ(console.pauses, expected) << '"' << c.text << '"';
    }
}

TEST_F(SerialLinkTest, PollLinkShowsWhatArrivesOneCharacterAPass) {
    struct Case {
        std::string received;
        std::string shown;  // the console's text flow; '\n' is a line end
    };
    const std::vector<Case> cases{
        {"A", "A"},                  // a letter, no line break
        {"ab\r\ncd", "ab\r\ncd"},    // CR shown and followed by a new line, LF not shown
        {"ab\n\rcd", "ab\r\ncd"},    // the server's LF CR looks the same
        {"x\by", "x\b\ny"},          // a backspace also ends the screen line
        {"a\tb\xfe~", "a\tb\xfe~"},  // a tab and other bytes go to the screen as they are
        // Control bytes are shown as their codes, never sent to the terminal: a
        // window title, clearing the screen, hiding the cursor, an 8-bit CSI.
        {"\x1b]2;title\x07", "\\x1b]2;title\\x07"},
        {"\x1b[2J\x1b[?25l\x01\x7f", "\\x1b[2J\\x1b[?25l\\x01\\x7f"},
        {"\x9b"
         "2J\x80\xa0",
         "\\x9b"
         "2J\\x80\xa0"},
    };
    for (const Case& c : cases) {
        PassConsole screen;
        SerialLink link(serial, Com1, screen);
        receive(c.received);
        for (std::size_t i = 0; i < c.received.size(); ++i) {
            ASSERT_TRUE(link.charWaiting());
            link.pollLink();
            EXPECT_EQ(link.lastReceived(), c.received[i]) << "one character per pass";
        }
        EXPECT_FALSE(link.charWaiting());
        EXPECT_EQ(screen.textFlow, c.shown);
    }
}

// Whatever the server sends, nothing but printable text and the bytes that lay
// it out (tab, backspace, CR and the line end after it) reaches the console, and
// so neither the screen nor the text printed when the full screen ends.
TEST_F(SerialLinkTest, NoControlByteFromTheServerReachesTheConsole) {
    std::string everyByte;
    for (int b = 0; b < 256; ++b) everyByte.push_back(static_cast<char>(b));
    SerialLink link(serial, Com1, console);
    receive(everyByte);
    while (link.charWaiting()) link.pollLink();
    for (const char c : console.textFlow) {
        const auto byte = static_cast<unsigned char>(c);
        const bool control = byte < 0x20 || (byte >= 0x7f && byte < 0xa0);
        EXPECT_TRUE(!control || c == '\t' || c == '\b' || c == '\r' || c == '\n')
            << "byte " << static_cast<int>(byte) << " reached the console";
    }
    EXPECT_NE(console.textFlow.find("\\x1b"), std::string::npos);
}

TEST_F(SerialLinkTest, AReceivedLineLandsOnTheScreenAndInTheLineTracker) {
    SerialLink link(serial, Com1, console);
    receive("fics% Hello\r\nthere");
    while (link.charWaiting()) link.pollLink();
    EXPECT_EQ(console.screen.lineText(1).substr(0, 11), "fics% Hello");
    EXPECT_EQ(console.screen.lineText(2).substr(0, 6), "there ");
    EXPECT_EQ(console.screen.cursorColumn(), 6);
    EXPECT_EQ(console.screen.cursorLine(), 2);
    EXPECT_EQ(link.lines().lastLine(), "Hello");
    EXPECT_EQ(link.lines().text(), "there");
    // What waits is taken without a pause: the line is not held up by its reader.
    EXPECT_TRUE(console.pauses.empty());
}

TEST_F(SerialLinkTest, AWaitingKeyGoesFirstAndTheCharacterWaits) {
    SerialLink link(serial, Com1, console);
    receive("x");
    console.pushKeys("k");
    link.pollLink();
    EXPECT_EQ(line->sent(), "k");
    EXPECT_EQ(link.lastKey(), 'k');
    EXPECT_EQ(link.lastReceived(), 0) << "nothing taken from the line in this pass";
    EXPECT_TRUE(link.charWaiting());
    EXPECT_EQ(console.textFlow, "");

    link.pollLink();
    EXPECT_EQ(link.lastReceived(), 'x');
    EXPECT_EQ(console.textFlow, "x");
}

TEST_F(SerialLinkTest, EscapeIsKeptAndSendsNothingOtherKeysGoOutByteByByte) {
    SerialLink link(serial, Com1, console);
    console.pushKeys(
        std::string("\x1b"
                    "a\0;",
                    4));  // ESC, a, then F1 as 0 and its scan code
    link.pollLink();
    EXPECT_TRUE(link.escapePressed());
    EXPECT_EQ(line->sent(), "");
    for (int pass = 0; pass < 3; ++pass) link.pollLink();
    EXPECT_EQ(line->sent(), std::string("a\0;", 3));
    EXPECT_TRUE(link.escapePressed()) << "stays set until cleared";
    link.clearEscape();
    EXPECT_FALSE(link.escapePressed());
}

// In the log-in by hand what the person types is shown as it goes out, except
// while the server echoes (the password, between IAC WILL ECHO and IAC WONT
// ECHO); the telnet commands are neither shown nor taken as characters.
TEST_F(SerialLinkTest, KeysAreEchoedInTheLogInExceptWhileTheServerEchoes) {
    SerialLink link(serial, Com1, console);
    const auto typeAll = [&](const std::string& keys) {
        console.pushKeys(keys);
        while (!console.keys.empty()) link.pollLink();
    };
    const auto takeAll = [&](const std::string& text) {
        receive(text);
        while (link.charWaiting()) {
            link.pollLink();
            EXPECT_NE(static_cast<unsigned char>(link.lastReceived()), 0xFF);
        }
    };
    typeAll("x");
    EXPECT_EQ(console.textFlow, "") << "no echo until asked for (the game cycle)";
    link.setLocalEcho(true);
    takeAll("login: ");
    typeAll("guest\r");
    takeAll("\xff\xfb\x01password: ");
    EXPECT_TRUE(link.serverEchoes());
    typeAll("secret\r");
    takeAll("\xff\xfc\x01\n\rfics% ");
    EXPECT_FALSE(link.serverEchoes());
    typeAll(std::string("ok\0;\x7f", 5));  // F1 (0 and its scan code) and DEL show nothing
    EXPECT_EQ(console.textFlow, "login: guest\npassword: \r\nfics% ok");
    EXPECT_EQ(line->sent(), "xguest\rsecret\rok" + std::string("\0;\x7f", 3));
    EXPECT_EQ(link.lines().lastLine(), "login: password: ") << "no telnet bytes in the text";
}

TEST_F(SerialLinkTest, ReadWordSplitsAtSpacesAndLineEnds) {
    struct Case {
        std::string received;
        std::vector<std::string> words;
    };
    const std::vector<Case> cases{
        {"abc def\r", {"abc", "def"}},
        {"a  b ", {"a", "", "b"}},  // the second space ends an empty word
        {"<12> rnb\n\r", {"<12>", "rnb", ""}},
        {"x\by ", {"x", "y"}},
        {"a\xfe"
         "b ",
         {"ab"}},  // a received 0xFE counts as nothing
        {std::string(300, 'w') + " ", {std::string(255, 'w')}},
    };
    for (const Case& c : cases) {
        SerialLink link(serial, Com1, console);
        receive(c.received);
        EXPECT_EQ(readAllWords(link), c.words) << c.received;
    }
}

TEST_F(SerialLinkTest, ReadWordLeavesTheNextWordUnread) {
    SerialLink link(serial, Com1, console);
    receive("abc def");
    std::string word;
    link.readWord(word);
    EXPECT_EQ(word, "abc");
    EXPECT_EQ(unreadCount(serial.ports[Com1]), 3);
    EXPECT_EQ(console.textFlow, "abc ") << "what readWord reads is shown";
}

TEST_F(SerialLinkTest, SlowArrivalsAreTakenOnceEach) {
    // One byte every third pass: most passes find nothing.
    const std::string text = "abbc d ";
    std::size_t next = 0;
    SerialLink* reader = nullptr;
    int passesWithoutMarker = 0;
    console.onPass = [&](int pass) {
        // Each pass of readWord starts from the "no character" marker.
        if (static_cast<unsigned char>(reader->lastReceived()) != 0xFE) ++passesWithoutMarker;
        if (pass % 3 == 0 && next < text.size()) receive(text.substr(next++, 1));
    };
    SerialLink link(serial, Com1, console);
    reader = &link;
    std::string word;
    link.readWord(word);
    EXPECT_EQ(word, "abbc");
    EXPECT_EQ(console.passes, 15);
    std::string rest;
    link.readWord(rest);
    EXPECT_EQ(rest, "d");
    EXPECT_EQ(passesWithoutMarker, 0);
    EXPECT_EQ(console.textFlow, text);
}

TEST_F(SerialLinkTest, ReadWordAndWaitForCharEndAtEscapeOrALostLine) {
    enum class Stop { Escape, CarrierDrop };
    for (const Stop stop : {Stop::Escape, Stop::CarrierDrop}) {
        PassConsole keys;
        line->carrier = true;
        SerialLink link(serial, Com1, keys);
        receive("ab");
        keys.onPass = [&](int pass) {
            if (pass != 5) return;
            if (stop == Stop::Escape) {
                keys.pushKeys("\x1b");
            } else {
                line->carrier = false;
            }
        };
        std::string word;
        link.readWord(word);
        EXPECT_EQ(word, "ab") << "the part read so far";
        EXPECT_EQ(link.escapePressed(), stop == Stop::Escape);
        EXPECT_EQ(link.lineLost(), stop == Stop::CarrierDrop);

        // With ESC or the line gone, the wait for a character ends after one pass.
        receive("x");
        const int passesBefore = keys.passes;
        keys.pauses.clear();
        link.waitForChar('<');
        EXPECT_EQ(keys.passes, passesBefore + 1);
        EXPECT_EQ(keys.pauses.back().milliseconds, 10);
        while (link.charWaiting()) link.readIfWaiting();
    }
}

TEST_F(SerialLinkTest, WaitForCharStopsRightAfterTheCharacter) {
    SerialLink link(serial, Com1, console);
    receive("ab<12> ");
    link.waitForChar('<');
    EXPECT_EQ(link.lastReceived(), '<');
    EXPECT_EQ(console.textFlow, "ab<");
    EXPECT_EQ(unreadCount(serial.ports[Com1]), 4);
    EXPECT_EQ(console.pauses.back(), (PassConsole::Pause{0, 10}));
}

TEST_F(SerialLinkTest, ReadIfWaitingTakesWithoutShowingAndLeavesTheKeys) {
    SerialLink link(serial, Com1, console);
    console.pushKeys("\x1b");
    link.readIfWaiting();
    EXPECT_EQ(link.lastReceived(), 0) << "nothing waiting: nothing changes";
    receive("q\r");
    link.readIfWaiting();
    EXPECT_EQ(link.lastReceived(), 'q');
    link.readIfWaiting();
    EXPECT_EQ(link.lastReceived(), '\r');
    EXPECT_EQ(link.lines().lastLine(), "q");
    EXPECT_EQ(console.textFlow, "");
    EXPECT_FALSE(link.escapePressed());
    EXPECT_EQ(console.keys.size(), 1u);
    EXPECT_TRUE(console.pauses.empty());
}

TEST_F(SerialLinkTest, IdleTimeCountsFromTheLastArrival) {
    console.setTime(23, 59, 50);
    SerialLink link(serial, Com1, console);
    EXPECT_EQ(link.idleHundredths(), 0);
    console.advance(12 * 6000);  // twelve minutes of silence
    EXPECT_EQ(link.idleHundredths(), 12 * 6000) << "measured across midnight";

    receive("x");
    link.pollLink();
    EXPECT_EQ(link.idleHundredths(), 0);
    console.pushKeys("k");
    console.advance(250);
    link.pollLink();
    EXPECT_EQ(link.idleHundredths(), 250) << "a key typed is not a character from the server";

    receive("y");
    console.advance(100);
    link.readIfWaiting();
    EXPECT_EQ(link.idleHundredths(), 0);
}

TEST_F(SerialLinkTest, TheLineIsLostWhenTheCarrierDropsAfterComingUp) {
    struct Case {
        std::vector<bool> carrierPerPass;
        bool lost;
    };
    const std::vector<Case> cases{
        {{true, true, true}, false},    {{true, false}, true},
        {{false, false, false}, false},  // never up: a line without carrier detect
        {{false, true, false}, true},   {{true, false, true}, true},  // once lost, always lost
    };
    for (const Case& c : cases) {
        SerialLink link(serial, Com1, console);
        for (const bool up : c.carrierPerPass) {
            line->carrier = up;
            link.pollLink();
        }
        EXPECT_EQ(link.lineLost(), c.lost) << ::testing::PrintToString(c.carrierPerPass);
    }
    line->carrier = true;
}

// Only the modem may say NO CARRIER: on a line without carrier detect its word
// after a connection loses the line; where the carrier shows, only its drop does,
// and a bare NO CARRIER line is the server's text.
TEST_F(SerialLinkTest, TheModemsNoCarrierAfterAConnectionLosesTheLine) {
    struct Case {
        std::string received;
        bool carrierDetect;
        bool lost;
    };
    const std::vector<Case> cases{
        {"\r\nCONNECT 2400\r\nfics% \r\nNO CARRIER\r\n", false, true},
        {"\r\nCONNECT 2400\r\nfics% \n\rNO CARRIER\n\r", true, false},
        {"CONNECT\r\nNO CARRIER", false, false},            // the line has not ended yet
        {"atdt5551234\r\r\nNO CARRIER\r\n", false, false},  // a dial that failed
        {"CONNECT 2400\r\nAlice tells you: NO CARRIER\r\n", false, false},
        {"CONNECT 2400\r\nNO CARRIER!\r\n", false, false},
    };
    for (const Case& c : cases) {
        line->carrier = c.carrierDetect;
        SerialLink link(serial, Com1, console);
        receive(c.received);
        while (link.charWaiting()) link.pollLink();
        EXPECT_EQ(link.lineLost(), c.lost) << c.received;
    }
    line->carrier = true;
}

TEST_F(SerialLinkTest, NoCarrierEndsTheWaitsToo) {
    line->carrier = false;  // a line without carrier detect
    SerialLink link(serial, Com1, console);
    receive("CONNECT 9600\r\n\r\nNO CARRIER\r\nmore");
    link.waitForChar('<');
    EXPECT_TRUE(link.lineLost());
    EXPECT_EQ(unreadCount(serial.ports[Com1]), 5) << "the wait ends at the CR after NO CARRIER";
    line->carrier = true;
}

}  // namespace
}  // namespace vantrell
