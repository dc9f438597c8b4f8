/*
 * Turns the program's parameters into a CommandLine, settles which path a test suite is read from,
 * and holds the help text. parseCommandLine looks for a help request first and stops there with
 * the default settings; otherwise applyParameter takes the parameters in order, so a later option
 * overwrites an earlier one of its kind. An unknown book, colour or wild value leaves its setting
 * alone, while a malformed number is read as 0.
 */
#include "shell/command_line.h"

#include <cctype>
#include <filesystem>
#include <limits>

namespace vantrell {

namespace {

bool isOptionPrefix(char c) {
    return c == '-' || c == '/' || c == '\\';
}

// True when the parameter continues, after its prefix, with the name: letters
// compared without regard to case, other characters (the colon) literally.
bool matchesOption(std::string_view parameter, std::string_view name) {
    // Only the start of the parameter is compared, so the value may follow the name; this length
    // check keeps parameter[1 + i] inside the text.
    if (parameter.size() < 1 + name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = parameter[1 + i];
        // Only the parameter's letter is raised, so name must be given in capitals. The cast is
        // needed because toupper is undefined for negative char values.
        if (std::toupper(static_cast<unsigned char>(c)) != name[i]) return false;
    }
    return true;
}

// A signed decimal number after optional leading blanks; 0 when the text is not
// one. Values beyond the 16-bit range are held at its ends.
std::int16_t readNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == text.size()) return 0;
    long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        // Once value passes 100000 further digits are checked but not added, so it stays at
        // 1000009 or less and cannot overflow a long. "70000" reaches 70000 and is then held at
        // 32767, while "70000x" still gives 0.
        if (value <= 100000) value = value * 10 + (text[i] - '0');
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int16_t>::max())
        return std::numeric_limits<std::int16_t>::max();
    if (value < std::numeric_limits<std::int16_t>::min())
        return std::numeric_limits<std::int16_t>::min();
    return static_cast<std::int16_t>(value);
}

void applyBook(Settings& s, std::string_view value) {
    const auto upper = [](char c) { return std::toupper(static_cast<unsigned char>(c)); };
    if (value.size() == 2 && upper(value[0]) == 'O' && upper(value[1]) == 'N') {
        s.bookEnabled = true;
    } else if (value.size() == 3 && upper(value[0]) == 'O' && upper(value[1]) == 'F' &&
               value[2] == value[1]) {
        s.bookEnabled = false;
    }
}

void applyColor(Settings& s, std::string_view value) {
    if (value.empty()) return;
    // The first letter alone decides, so "b" and "black" choose the same colour.
    if (value[0] == 'B' || value[0] == 'b') s.colorChoice = Black;
    if (value[0] == 'W' || value[0] == 'w') s.colorChoice = White;
}

void applyWild(Settings& s, std::string_view value) {
    if (value.empty()) return;
    const char c = value[0];
    if ((c >= '0' && c <= '5') || c == '8') s.wildVariant = static_cast<std::uint8_t>(c - '0');
}

void applyTest(CommandLine& cl, std::string_view value) {
    const std::size_t colon = value.find(':');
    // Without a colon, substr(0, npos) takes the whole value. "wac:12" gives the name "wac",
    // number 12 and text "12"; "wac" alone gives number 0, which stands for the whole suite, and
    // an empty text.
    cl.settings.testSuiteName = std::string(value.substr(0, colon));
    cl.settings.testMode = true;
    cl.settings.testSuiteActive = true;
    cl.testCountersReset = true;
    cl.settings.testProblemNumber =
        colon == std::string_view::npos ? 0 : readNumber(value.substr(colon + 1));
    cl.settings.testProblemText =
        colon == std::string_view::npos ? std::string() : std::string(value.substr(colon + 1));
}

void applyParameter(CommandLine& cl, std::string_view p) {
    if (p.empty() || !isOptionPrefix(p[0])) return;
    Settings& s = cl.settings;
    if (matchesOption(p, "ST:")) {
        // The offset skips the prefix character and the name with its colon: 1 + 3 here, 1 + 5 for
        // "TEST:". A match guarantees that many characters, so an option without a value passes on
        // an empty text.
        s.maxThinkSeconds = readNumber(p.substr(4));
    } else if (matchesOption(p, "SD:")) {
        s.maxDepth = readNumber(p.substr(4));
    } else if (matchesOption(p, "TEST:")) {
        applyTest(cl, p.substr(6));
    } else if (matchesOption(p, "BOOK:")) {
        applyBook(s, p.substr(6));
    } else if (matchesOption(p, "MOUSE")) {
        s.useKeyboard = false;
    } else if (matchesOption(p, "COLOR:")) {
        applyColor(s, p.substr(7));
    } else if (matchesOption(p, "WILD:")) {
        applyWild(s, p.substr(6));
    } else if (matchesOption(p, "SERVER")) {
        s.serverMode = true;
        cl.serverConfigRequested = true;
    }
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Whether folder holds the file, its name in any letter case.
bool folderHasFile(const std::filesystem::path& folder, const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_regular_file(folder / name, ec)) return true;
    const std::string wanted = lowerCase(name);
    // A folder that cannot be opened or read further sets ec, which ends the search as not found
    // instead of throwing.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (lowerCase(it->path().filename().string()) == wanted && it->is_regular_file(typeError))
            return true;
    }
    return false;
}

bool isHelpRequest(std::string_view p) {
    return p == "/?" || p == "-?" || p == "?" || p == "\\?";
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& parameters) {
    CommandLine cl;
    // The DOS forms ask for help only as the one parameter; --help and -h, as
    // Linux programs take them, anywhere.
    if (parameters.size() == 1 && isHelpRequest(parameters[0])) cl.helpRequested = true;
    for (const std::string& p : parameters) {
        if (p == "--help" || p == "-h") cl.helpRequested = true;
    }
    // Returning here leaves the settings at their defaults and conflict empty, whatever else was
    // given.
    if (cl.helpRequested) return cl;
    for (const std::string& p : parameters) applyParameter(cl, p);
    // The upper limit is applied after the last parameter, so "/sd:50" ends as 20; smaller values
    // pass unchanged.
    if (cl.settings.maxDepth > 20) cl.settings.maxDepth = 20;
    // Chess-server mode plays the server's games; it has no place for a suite.
    if (cl.settings.serverMode && cl.settings.testMode) {
        cl.conflict = "/server and /test: cannot be used together; give one of them.";
    }
    return cl;
}

std::string resolveSuitePath(const std::string& suiteName, const std::string& startFolder) {
    namespace fs = std::filesystem;
    const fs::path name(suiteName);
    if (startFolder.empty() || suiteName.empty() || name.is_absolute()) return suiteName;
    const fs::path start(startFolder);
    // A relative name with a folder in it is joined to startFolder without checking that the file
    // exists.
    if (name.has_parent_path()) return (start / name).string();
    // The extension serves only the look-up; the returned path stays without it, as the suite name
    // was given.
    const std::string fileName = suiteName + ".epd";
    // startFolder is chosen only when it alone holds the file. If both folders or neither hold it,
    // the name comes back unchanged.
    if (folderHasFile(".", fileName) || !folderHasFile(start, fileName)) return suiteName;
    return (start / name).string();
}

const std::vector<std::string_view>& helpLines() {
    // Built once and kept for the whole run, so the returned reference stays valid.
    static const std::vector<std::string_view> lines = {
        "",
        "Vantrell v3.2 Command Line Parameters",
        "-------------------------------------",
        "",
        "/st:x       Set maximum thinking time per move to x (in seconds)",
        "/sd:x       Set maximum search depth to x plies",
        "/test:y[:x] Load test suite \"y\" (without the .epd)",
        "            If \"x\" is added, Vantrell will load problem #x of suite \"y\"",
        "/color:x    Sets the computer to play color x where x is \"black\" or \"white\"",
        "/wild:x     Play wild variation x where x is 0, 1, 2, 3, 4, 5, or 8",
        "/book:x     X is either \"on\" or \"off\".  Turns opening book on or off",
        "/mouse      Use the mouse to move instead of the keyboard",
        "/server     Put Vantrell in chess server mode",
    };
    return lines;
}

std::string helpText() {
    std::string text;
    for (std::string_view line : helpLines()) {
        text.append(line);
        text.push_back('\n');
    }
    return text;
}

}  // namespace vantrell
