#include "platform/terminal/plain_console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace vantrell {
namespace {

// A plain console whose keys come from a pipe and whose lines go to a temporary file.
class PlainConsoleTest : public testing::Test {
  protected:
    PlainConsoleTest() {
        EXPECT_EQ(pipe(fds), 0);
        out = std::tmpfile();
        con = std::make_unique<PlainConsole>(fds[0], out);
    }
    ~PlainConsoleTest() override {
        con.reset();
        ::close(fds[0]);
        if (fds[1] >= 0) ::close(fds[1]);
        std::fclose(out);
    }

    void type(std::string_view bytes) {
        ASSERT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void endInput() {
        ::close(fds[1]);
        fds[1] = -1;
    }
    std::string output() {
        std::fflush(out);
        std::rewind(out);
        std::string text;
        char buffer[512];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0) text.append(buffer, n);
        return text;
    }

    int fds[2] = {-1, -1};
    std::FILE* out = nullptr;
    std::unique_ptr<PlainConsole> con;
};

TEST_F(PlainConsoleTest, TextFlowIsPrintedPositionedDrawingIsNot) {
    con->clearScreen();
    con->setTextColor(14);
    con->writeLine("Test Information");
    con->write("Number : ");
    con->writeInteger(3);
    con->writeLine("");
    con->gotoXY(44, 1);
    con->write("Depth 5");  // a think row
    con->gotoXY(3, 3);
    con->writeCharacter('r');  // a board letter
    con->gotoXY(1, 10);
    con->write("Dialing ");
    con->writeLine("555-1234...");
    EXPECT_EQ(output(), "Test Information\nNumber : 3\nDialing 555-1234...\n");
    EXPECT_EQ(output().find('\x1b'), std::string::npos);
    // Everything is on the in-memory screen all the same.
    EXPECT_EQ(con->screen().text(44, 1, 7), "Depth 5");
    EXPECT_EQ(con->screen().cell(3, 3).ch, 'r');
    EXPECT_EQ(con->screen().cell(1, 1).color, 14);
}

TEST_F(PlainConsoleTest, KeysFromInputAndEndOfInputReadsAsQ) {
    EXPECT_FALSE(con->keyPressed());  // nothing typed: does not wait
    type(
        "e2\x7f\n"
        "a\r\nb\r");
    EXPECT_TRUE(con->keyPressed());
    std::string keys;
    for (int i = 0; i < 8; ++i) keys.push_back(con->readKey());
    EXPECT_EQ(keys,
              "e2\x08\r"
              "a\r"
              "b\r");
    type(std::string("\0x", 2));  // NUL is no key: the x is read as itself
    EXPECT_EQ(con->readKey(), 'x');
    endInput();
    EXPECT_TRUE(con->keyPressed());
    EXPECT_EQ(con->readKey(), 'q');
    EXPECT_EQ(con->readKey(), 'q');
}

// Text without a line end (a server that sends none) is not kept without end:
// once enough of it waits it is written out as it stands.
TEST_F(PlainConsoleTest, TextWithoutALineEndIsWrittenOutOnceItIsLong) {
    const std::string chunk(1000, 'w');
    for (std::size_t written = 0; written < PlainConsole::longestPending; written += chunk.size()) {
        EXPECT_EQ(output(), "") << "short text waits for its line end";
        con->write(chunk);
    }
    const std::string printed = output();
    EXPECT_GE(printed.size(), PlainConsole::longestPending);
    EXPECT_EQ(printed, std::string(printed.size(), 'w'));
    con->writeLine("!");
    EXPECT_EQ(output().substr(printed.size()),
              std::string(66 * 1000 - printed.size(), 'w') + "!\n");
}

}  // namespace
}  // namespace vantrell
