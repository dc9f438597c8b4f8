#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrell {
namespace {

// Everything the decoder delivers for the bytes, expiring a pending sequence at
// the end as the reader does when nothing more arrives.
std::string decode(std::string_view bytes, bool expireAtEnd = true) {
    KeyDecoder d;
    d.feed(bytes);
    if (expireAtEnd && d.incomplete()) d.expire();
    std::string keys;
    while (d.hasKey()) keys.push_back(d.nextKey());
    return keys;
}

std::string extended(char scanCode) {
    return std::string(1, '\0') + scanCode;
}

TEST(KeyDecoderTest, SequencesBecomeZeroAndScanCode) {
    struct Case {
        std::string bytes;
        char scanCode;
    };
    const std::vector<Case> cases = {
        {"\x1b[A", scan::Up},        {"\x1b[B", scan::Down},      {"\x1b[C", scan::Right},
        {"\x1b[D", scan::Left},      {"\x1bOA", scan::Up},        {"\x1bOD", scan::Left},
        {"\x1b[H", scan::Home},      {"\x1b[F", scan::End},       {"\x1bOH", scan::Home},
        {"\x1b[1~", scan::Home},     {"\x1b[7~", scan::Home},     {"\x1b[4~", scan::End},
        {"\x1b[2~", scan::Insert},   {"\x1b[3~", scan::Delete},   {"\x1b[5~", scan::PageUp},
        {"\x1b[6~", scan::PageDown}, {"\x1bOP", scan::F1},        {"\x1bOS", scan::F4},
        {"\x1b[11~", scan::F1},      {"\x1b[15~", scan::F5},      {"\x1b[17~", scan::F6},
        {"\x1b[21~", scan::F10},     {"\x1b[23~", scan::F11},     {"\x1b[24~", scan::F12},
        {"\x1b[[A", scan::F1},       {"\x1b[[E", scan::F5},       {"\x1b[1;5A", scan::Up},
        {"\x1b[1;2P", scan::F1},     {"\x1b[3;5~", scan::Delete}, {"\x1b[Z", scan::ShiftTab},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode(c.bytes), extended(c.scanCode)) << c.bytes.substr(1);
    }
}

TEST(KeyDecoderTest, PlainKeysAndBackspace) {
    EXPECT_EQ(decode("e2e4\r"), "e2e4\r");
    EXPECT_EQ(decode("a\x7f"
                     "b\x08"),
              "a\x08"
              "b\x08");
    EXPECT_EQ(decode("Qq"), "Qq");
    // Keys around sequences keep their order.
    EXPECT_EQ(decode("x\x1b[Ay"), "x" + extended(scan::Up) + "y");
    EXPECT_EQ(decode("\x1b[A\x1b[B"), extended(scan::Up) + extended(scan::Down));
}

TEST(KeyDecoderTest, EscapeKey) {
    // A lone ESC waits briefly, then is the Escape key.
    KeyDecoder d;
    d.feed('\x1b');
    EXPECT_TRUE(d.incomplete());
    EXPECT_FALSE(d.hasKey());
    EXPECT_GT(d.waitMilliseconds(), 0);
    EXPECT_LE(d.waitMilliseconds(), 50);  // short enough not to be noticed
    d.expire();
    EXPECT_FALSE(d.incomplete());
    EXPECT_EQ(d.nextKey(), '\x1b');
    EXPECT_FALSE(d.hasKey());

    // ESC followed by a key that starts no sequence: both keys, the ESC first.
    EXPECT_EQ(decode("\x1bq", false), "\x1bq");
    EXPECT_EQ(decode("\x1b\x1b", true), "\x1b\x1b");
    EXPECT_EQ(decode("\x1b\r", false), "\x1b\r");
}

TEST(KeyDecoderTest, SequencesNeverLeakLetters) {
    // Unknown and private sequences (mouse reports among them) give no key at all.
    EXPECT_EQ(decode("\x1b[99~"), "");
    EXPECT_EQ(decode("\x1b[<0;10;5M"), "");
    EXPECT_EQ(decode("\x1b[?1;2c"), "");
    EXPECT_EQ(decode("\x1b[200~x"), "x");
    // A sequence cut short is dropped when it expires.
    EXPECT_EQ(decode("\x1b[1;"), "");
    EXPECT_EQ(decode("\x1bO"), "");
    // Over-long garbage is dropped and decoding carries on afterwards.
    EXPECT_EQ(decode("\x1b[" + std::string(100, '1') + "~a"), std::string(69, '1') + "~a");
    // A control character inside a sequence ends it and counts as a key.
    EXPECT_EQ(decode("\x1b[1\r"), "\r");
}

TEST(KeyDecoderTest, SequenceSplitOverSeveralReads) {
    KeyDecoder d;
    d.feed("\x1b[");
    EXPECT_TRUE(d.incomplete());
    EXPECT_GT(d.waitMilliseconds(), 25);  // a begun sequence waits longer than a lone ESC
    d.feed("1");
    d.feed("5~");
    EXPECT_FALSE(d.incomplete());
    EXPECT_EQ(d.nextKey(), '\0');
    EXPECT_EQ(d.nextKey(), scan::F5);
    EXPECT_EQ(d.nextKey(), '\0');  // nothing left
}

TEST(KeyDecoderTest, ControlSequenceParameters) {
    ControlSequence seq;
    seq.parameters = "12;;7";
    EXPECT_EQ(seq.parameter(0), 12);
    EXPECT_EQ(seq.parameter(1), 0);
    EXPECT_EQ(seq.parameter(2), 7);
    EXPECT_EQ(seq.parameter(3), 0);
    // Numbers far too long for an int stay large instead of wrapping round to a key.
    seq.parameters = "4294967298;99999999999999999999";
    EXPECT_GE(seq.parameter(0), 100000);
    EXPECT_GE(seq.parameter(1), 100000);
    EXPECT_EQ(decode("\x1b[4294967298~"), "");
}

// Ctrl-Space and Ctrl-@ send NUL: no key, and above all not the 0 in front of a
// scan code, which would swallow the key typed next.
TEST(KeyDecoderTest, NulIsNoKey) {
    EXPECT_EQ(decode(std::string("\0e2e4", 5)), "e2e4");
    EXPECT_EQ(decode(std::string("e2\0\0e4\x1b[A", 9)), "e2e4" + extended(scan::Up));
    EXPECT_EQ(decode(std::string("\x1b[1\0q", 5)), "q");  // inside a sequence as well
}

}  // namespace
}  // namespace vantrell
