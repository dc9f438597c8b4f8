/*
 * Checks how a settings text becomes a port, a speed index, a number and a formula, and how the
 * settings and log-in files are accepted or refused on disk. Parsing is tested on strings alone,
 * where unusable text still yields a config with default values instead of an error. The loading
 * tests put real files into temporary directories and compare the return value, the error text and
 * the output object, which a refused settings file must leave as it was. One builder of
 * twenty-line texts serves both the parsing and the loading tests.
 */
#include "server/server_config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace vantrell {
namespace {

using testing::readFileBytes;
using testing::TempDirectory;
using testing::writeFileBytes;

// A server.cfg of twenty CR LF lines with the given port, speed, number and formula.
std::string configText(const std::string& port, const std::string& speed, const std::string& number,
                       const std::string& formula) {
    const std::vector<std::string> lines = {
        "Port", port, "Speed", speed, "Number",   number, "Reserved", "0", "Res.",    "0",
        "Res",  "0",  "Sw",    "1",   "Reserved", "x",    "Reserved", "y", "Formula", formula};
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

TEST(ServerConfigTest, SettingsFromTheFileText) {
    // One text and the four settings expected from it; what names the case when a check fails.
    struct Case {
        const char* what;
        std::string text;
        SerialPortId port;
        BaudIndex baud;
        std::string number;
        std::string formula;
    };
    // Port and speed fall back separately when their text is not an exact match: "2" with "14400"
    // gives Com2 and index 0, while " 2" with "9600 " gives Com1 and index 0, not Com2 and 7. The
    // number and formula are free text, so their spaces survive. In the Ctrl-Z case the literal is
    // split after \x1A because the digits 34 would otherwise be read as part of the hex escape.
    const Case cases[] = {
        {"COM2, and 14400 is no speed of the list", configText("2", "14400", "555-1234", "f"), Com2,
         0, "555-1234", "f"},
        {"115200 is the last speed", configText("3", "115200", "n", "f"), Com3, 11, "n", "f"},
        {"a number and a formula keep their spaces and dashes",
         configText("1", "2400", " 9,  555-12 34 ", "  blitz & !rated "), Com1, 5,
         " 9,  555-12 34 ", "  blitz & !rated "},
        {"port and speed must match exactly", configText(" 2", "9600 ", "n", "f"), Com1, 0, "n",
         "f"},
        {"other port texts", configText("4", "0", "n", "f"), Com1, 0, "n", "f"},
        {"lines ended by LF alone", "p\n2\ns\n1200\nn\nhost:23\n\n\n\n\n\n\n\n\n\n\n\n\nf\nrated\n",
         Com2, 4, "host:23", "rated"},
        {"a file of six lines: empty formula", "p\r\n3\r\ns\r\n300\r\nn\r\n5551234\r\n", Com3, 2,
         "5551234", ""},
        {"a short file: the port and speed keep their defaults", "Port\r\n", Com1, 0, "", ""},
        {"an empty file", "", Com1, 0, "", ""},
        {"a Ctrl-Z ends the file",
         "p\r\n2\r\ns\r\n600\r\nn\r\n12\x1A"
         "34\r\n",
         Com2, 3, "12", ""},
        {"nothing after line 20 is read", configText("2", "150", "n", "f") + "p\r\n3\r\n", Com2, 1,
         "n", "f"},
        {"a line longer than 255 characters is kept whole",
         configText("2", "4800", std::string(300, '7'), std::string(400, 'r')), Com2, 6,
         std::string(300, '7'), std::string(400, 'r')},
    };
    for (const Case& c : cases) {
        const ServerConfig config = parseServerConfig(c.text);
        EXPECT_EQ(config.serverPort, c.port) << c.what;
        EXPECT_EQ(config.serverBaud, c.baud) << c.what;
        EXPECT_EQ(config.phoneNumber, c.number) << c.what;
        EXPECT_EQ(config.ratingFormula, c.formula) << c.what;
    }
    // Each speed text selects its own index.
    const char* speeds[] = {"110",  "150",  "300",   "600",   "1200",  "2400",
                            "4800", "9600", "19200", "38400", "57600", "115200"};
    // Index 0 is also the fallback for an unknown speed, so only the later entries prove that a
    // text was recognised; "300", for example, must give 2.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(parseServerConfig(configText("1", speeds[i], "", "")).serverBaud, i) << speeds[i];
    }
}

TEST(ServerConfigTest, LoadingNamesTheFileAndTheFolderWhenItCannotBeRead) {
    TempDirectory dir;
    // Taken after the temporary directory is made, because the relative names below and this
    // absolute path have to mean the same place.
    const std::filesystem::path folder = std::filesystem::current_path();
    std::string error;
    ServerConfig config;
    // A marker value: if it is still there after a failed load, the caller's number was not
    // overwritten.
    config.phoneNumber = "untouched";

    EXPECT_FALSE(loadServerConfig(folder, config, &error));
    EXPECT_EQ(error,
              "cannot read server.cfg in " + folder.string() + ": No such file or directory");
    EXPECT_EQ(config.phoneNumber, "untouched");

    // What is no regular file is refused at once, without blocking on a pipe or
    // reading a device without end.
    const struct {
        const char* what;
        // Puts the unsuitable object in place under the name server.cfg. ASSERT_EQ needs a
        // function returning void, and its failure leaves only the lambda, not the test.
        std::function<void()> make;
        const char* reason;
    } others[] = {
        {"a folder", [] { std::filesystem::create_directory("server.cfg"); },
         "a folder, not a file"},
        {"a pipe", [] { ASSERT_EQ(::mkfifo("server.cfg", 0600), 0); }, "not a regular file"},
        {"a link to /dev/zero", [] { std::filesystem::create_symlink("/dev/zero", "server.cfg"); },
         "not a regular file"},
        {"a file too large",
         [] {
             writeFileBytes("server.cfg", "");
             // 1 << 20 is 1048576 bytes, sixteen times the limit of 65536.
             std::filesystem::resize_file("server.cfg", 1 << 20);
         },
         "larger than 65536 bytes"},
    };
    for (const auto& other : others) {
        other.make();
        error.clear();
        // The folder is passed as "." here, yet the message must still give the full path, so that
        // the user learns which directory was searched.
        EXPECT_FALSE(loadServerConfig(".", config, &error)) << other.what;
        EXPECT_EQ(error, "cannot read server.cfg in " + folder.string() + ": " + other.reason)
            << other.what;
        EXPECT_EQ(config.phoneNumber, "untouched");
        // Frees the name for the next case. For the link this removes the link itself, not the
        // device it points to.
        std::filesystem::remove(folder / "server.cfg");
    }

    writeFileBytes(folder / "server.cfg", configText("2", "9600", "freechess.org:5000", "f"));
    // Emptied first, so that the check after the successful load shows that success writes no
    // message.
    error.clear();
    ASSERT_TRUE(loadServerConfig(folder, config, &error)) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(config.serverPort, Com2);
    EXPECT_EQ(config.serverBaud, 7);
    EXPECT_EQ(config.phoneNumber, "freechess.org:5000");
}

TEST(ServerConfigTest, TheShippedExampleIsTwentyDosLinesThatRead) {
    const std::string text =
        readFileBytes(std::filesystem::path(VANTRELL_SOURCE_DIR) / "data/server.cfg.example");
    // Stops the test here if nothing was read, since text.back() below needs at least one
    // character.
    ASSERT_FALSE(text.empty()) << "data/server.cfg.example is missing";
    int lines = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n') continue;
        ++lines;
        // The test for i > 0 comes first because i is unsigned and i - 1 would wrap round at the
        // start of the text.
        EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "line " << lines << " does not end in CR LF";
    }
    EXPECT_EQ(lines, 20);
    // With twenty line feeds counted, a line feed at the very end rules out an unterminated
    // twenty-first line.
    EXPECT_EQ(text.back(), '\n');
    const ServerConfig config = parseServerConfig(text);
    EXPECT_EQ(config.serverPort, Com1);
    EXPECT_EQ(config.serverBaud, 7);  // 9600
    EXPECT_EQ(config.phoneNumber, "freechess.org:5000");
}

}  // namespace
}  // namespace vantrell

namespace vantrell {
namespace {

// server.login: used when only its owner may read and write it, and it holds a
// handle and a password; refused with a line that says why otherwise; without
// it there is nothing to use.
TEST(ServerLogInTest, OnlyAPrivateFileWithBothLinesIsUsed) {
    // ok is the return value and loaded tells whether a log-in was delivered. They differ for a
    // missing file, which is no error but leaves the log-in empty.
    struct Case {
        const char* text;  // nullptr: no file
        std::filesystem::perms perms;
        bool ok;
        bool loaded;
        const char* reason;
    };
    using P = std::filesystem::perms;
    const P owner = P::owner_read | P::owner_write;
    // Owner read alone is enough, and the last line needs no line end. One extra permission bit
    // for group or others, even just reading, causes a refusal although the contents are good.
    const Case cases[] = {
        {nullptr, owner, true, false, ""},
        {"Vantrell\r\nsecret\r\n", owner, true, true, ""},
        {"Vantrell\nsecret", P::owner_read, true, true, ""},
        {"Vantrell\nsecret\n", owner | P::group_read, false, false, "chmod 600"},
        {"Vantrell\nsecret\n", owner | P::others_read, false, false, "chmod 600"},
        {"Vantrell\nsecret\n", owner | P::group_write, false, false, "chmod 600"},
        {"Vantrell\n", owner, false, false, "the password on its second"},
        {"\nsecret\n", owner, false, false, "the handle on its first"},
    };
    for (const Case& c : cases) {
        TempDirectory folder;
        const std::filesystem::path file = folder.path() / "server.login";
        if (c.text != nullptr) {
            writeFileBytes(file, c.text);
            // Set after writing, because a file its owner may only read could not be opened for
            // writing.
            std::filesystem::permissions(file, c.perms);
        }
        // Made anew for each case, so a log-in loaded by an earlier one cannot pass for this one's
        // result.
        std::optional<ServerLogIn> logIn;
        std::string error;
        EXPECT_EQ(loadServerLogIn(folder.path(), logIn, &error), c.ok) << c.text;
        EXPECT_EQ(logIn.has_value(), c.loaded) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        if (!c.ok) {
            // A refusal names the file with its folder, so the user knows which one to correct.
            EXPECT_NE(error.find(file.string()), std::string::npos) << error;
            EXPECT_EQ(error.find("secret"), std::string::npos) << error;  // never shown
        }
        // An empty optional must not be dereferenced, so the missing file and the refused ones
        // skip these checks. The CR LF case also shows that no CR is left on the handle or the
        // password.
        if (c.loaded) {
            EXPECT_EQ(logIn->handle, "Vantrell");
            EXPECT_EQ(logIn->password, "secret");
        }
    }
}

}  // namespace
}  // namespace vantrell
