// Reading test-suite problems. A suite is a text file of EPD lines (LF or CR LF);
// blank lines are not problems, and a line that cannot be used is skipped with a
// notice that names the file and the line.
#include "board/epd.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string_view>

#include "board/error_text.h"
#include "board/fen.h"
#include "board/input_file.h"
#include "board/printable.h"
#include "board/text_space.h"

namespace vantrell {
namespace {

// Longer lines are not read into memory; they are skipped as unusable.
constexpr std::size_t maxLineLength = 65536;

bool isBlank(std::string_view line) {
    return std::all_of(line.begin(), line.end(), isSpace);
}

void skipSpaces(std::string_view text, std::size_t& at) {
    while (at < text.size() && isSpace(text[at])) ++at;
}

// The next run of characters up to a blank (or a ';' when stopAtSemicolon).
std::string_view nextWord(std::string_view text, std::size_t& at, bool stopAtSemicolon) {
    skipSpaces(text, at);
    const std::size_t start = at;
    while (at < text.size() && !isSpace(text[at]) && !(stopAtSemicolon && text[at] == ';')) ++at;
    return text.substr(start, at - start);
}

// Reads one line (without its LF) into line; false at the end of the file. A
// line longer than maxLineLength is read to its end but only its start is kept.
bool readLine(std::istream& in, std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    std::streambuf* buffer = in.rdbuf();
    if (buffer == nullptr) return false;
    bool any = false;
    for (int c = buffer->sbumpc(); c != std::char_traits<char>::eof(); c = buffer->sbumpc()) {
        any = true;
        if (c == '\n') return true;
        if (line.size() < maxLineLength) {
            line.push_back(static_cast<char>(c));
        } else {
            tooLong = true;
        }
    }
    return any;
}

// A suite larger than this is no test suite (a few hundred lines of some 80
// characters each are usual).
constexpr std::size_t maxSuiteBytes = 64u << 20;

// Opens the suite; when nothing has exactly that name, a file whose name differs
// only in letter case serves (the first in name order). Only a regular file is
// read (a pipe or a device would hold the program up or fill its memory), whole,
// into memory.
std::shared_ptr<std::istream> openSuite(const std::string& fileName, std::string& openedName,
                                        std::string* error) {
    namespace fs = std::filesystem;
    const fs::path wanted(fileName);
    std::error_code ec;
    fs::path chosen;
    if (fs::exists(wanted, ec)) {
        chosen = wanted;
    } else {
        const fs::path folder = wanted.has_parent_path() ? wanted.parent_path() : fs::path(".");
        const std::string lowerName = [&] {
            std::string s = wanted.filename().string();
            for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return s;
        }();
        std::vector<fs::path> matches;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::string name = it->path().filename().string();
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (name == lowerName) matches.push_back(it->path());
        }
        if (!matches.empty()) {
            chosen = *std::min_element(matches.begin(), matches.end());
            if (!wanted.has_parent_path()) chosen = chosen.filename();
        }
    }
    if (chosen.empty()) {
        setError(error, "no such file");
        return nullptr;
    }
    std::string text;
    switch (readInputFile(chosen.string(), maxSuiteBytes, text, error)) {
        case InputFileResult::Missing:
            setError(error, "no such file");
            return nullptr;
        case InputFileResult::Refused:
            return nullptr;
        case InputFileResult::Read:
            break;
    }
    openedName = chosen.string();
    return std::make_shared<std::istringstream>(std::move(text));
}

// The folder a suite of that name is looked for in, absolute, so that a suite
// named without a folder says where the program looked.
std::string folderOf(const std::string& fileName) {
    namespace fs = std::filesystem;
    const fs::path wanted(fileName);
    const fs::path folder = wanted.has_parent_path() ? wanted.parent_path() : fs::path(".");
    std::error_code ignored;
    const fs::path absolute = fs::absolute(folder, ignored);
    std::string name = (absolute.empty() ? folder : absolute.lexically_normal()).string();
    if (name.size() > 1 && name.back() == '/') name.pop_back();
    return name;
}

// The problem number as the person wrote it, without the blanks before it.
std::string_view trimmedNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return text;
}

void closeSuite(EpdState& s) {
    s.epdFile.reset();
    s.nextReady = false;
}

// Reads lines up to the next usable problem; false at the end of the file.
// Skipped lines leave notices; blank lines only when a non-blank line follows
// them, so that blank lines at the end of the suite go unremarked.
bool readProblem(EpdState& s, EpdProblem& out) {
    int firstBlank = 0;
    int lastBlank = 0;
    std::string line;
    bool tooLong = false;
    while (readLine(*s.epdFile, line, tooLong)) {
        const int number = ++s.linesRead;
        if (!tooLong && isBlank(line)) {
            if (firstBlank == 0) firstBlank = number;
            lastBlank = number;
            continue;
        }
        if (firstBlank != 0) {
            s.notices.push_back(firstBlank == lastBlank
                                    ? s.fileName + " line " + std::to_string(firstBlank) +
                                          ": empty line skipped"
                                    : s.fileName + " lines " + std::to_string(firstBlank) + "-" +
                                          std::to_string(lastBlank) + ": empty lines skipped");
            firstBlank = lastBlank = 0;
        }
        std::string reason;
        if (tooLong) {
            reason = "longer than " + std::to_string(maxLineLength) + " characters";
        } else if (parseProblemLine(line, out, &reason)) {
            out.lineNumber = number;
            return true;
        }
        s.notices.push_back(s.fileName + " line " + std::to_string(number) + ": " + reason +
                            "; line skipped");
    }
    return false;
}

}  // namespace

// Splits an EPD line into its four position fields and its operations; the
// position goes through readFen, and "bm" gives the best moves.
bool parseProblemLine(std::string_view line, EpdProblem& out, std::string* error) {
    out = EpdProblem{};
    std::size_t at = 0;
    std::string fields;
    for (int i = 0; i < 4; ++i) {
        const std::string_view field = nextWord(line, at, false);
        if (field.empty()) {
            setError(error, "fewer than the four position fields");
            return false;
        }
        if (i > 0) fields += ' ';
        fields.append(field);
    }
    std::string why;
    if (!readFen(fields, out.position, &why)) {
        setError(error, why.empty() ? "not a position" : why);
        return false;
    }

    // Operations: an opcode, its operands, a ';'. Quoted operands may hold ';'.
    bool haveBestMoves = false;
    while (true) {
        const std::string_view opcode = nextWord(line, at, true);
        if (opcode.empty()) {
            if (at < line.size() && line[at] == ';') {  // a stray ';'
                ++at;
                continue;
            }
            break;
        }
        const std::size_t operandsStart = at;
        bool quoted = false;
        while (at < line.size() && (quoted || line[at] != ';')) {
            if (line[at] == '"') quoted = !quoted;
            ++at;
        }
        const bool ended = at < line.size();
        const std::string_view operands = line.substr(operandsStart, at - operandsStart);
        if (ended) ++at;
        if (opcode == "bm" && !haveBestMoves) {
            if (!ended) {
                setError(error, "its \"bm\" operation has no closing ';'");
                return false;
            }
            std::size_t o = 0;
            for (int k = 1; k <= maxBestMoves; ++k) {
                const std::string_view move = nextWord(operands, o, false);
                if (move.empty()) break;
                out.bestMoves[k].assign(move.substr(0, bestMoveWidth));
            }
            if (out.bestMoves[1].empty()) {
                setError(error, "its \"bm\" operation names no move");
                return false;
            }
            haveBestMoves = true;
        } else if (opcode == "id" && out.id.empty()) {
            std::size_t o = 0;
            skipSpaces(operands, o);
            std::string_view id = operands.substr(o);
            while (!id.empty() && isSpace(id.back())) id.remove_suffix(1);
            if (id.size() >= 2 && id.front() == '"' && id.back() == '"')
                id = id.substr(1, id.size() - 2);
            out.id.assign(id);
        }
    }
    if (!haveBestMoves) {
        setError(error, "no \"bm\" operation");
        return false;
    }
    return true;
}

// Chooses the problem's line (problem k, or the next one of the suite) and
// closes the suite after the last problem of the run.
bool readSuiteProblem(EpdState& s, const std::string& fileName, int k, bool single,
                      EpdProblem& problem, std::string_view numberText) {
    if (single || !s.epdFile) {
        std::string failure;
        std::vector<std::string> notices = std::move(s.notices);
        s = EpdState{};
        s.notices = std::move(notices);
        s.epdFile = openSuite(fileName, s.fileName, &failure);
        if (!s.epdFile) {
            s.notices.push_back("Cannot open the test suite " + fileName + " in " +
                                folderOf(fileName) + ": " + failure);
            closeSuite(s);
            return false;
        }
    }

    if (single) {
        int found = 0;
        while (found < k && readProblem(s, problem)) ++found;
        closeSuite(s);
        if (found < k) {
            const std::string number =
                numberText.empty() ? std::to_string(k) : printableText(trimmedNumber(numberText));
            s.notices.push_back(s.fileName + " has no problem " + number + ": it holds " +
                                std::to_string(found));
            return false;
        }
    } else {
        if (!s.nextReady && !readProblem(s, s.next)) {
            s.notices.push_back(s.fileName + " holds no problem to run");
            closeSuite(s);
            return false;
        }
        problem = std::move(s.next);
        s.nextReady = readProblem(s, s.next);
        if (!s.nextReady) closeSuite(s);
    }
    s.problemLine = problem.lineNumber;
    s.problemId = problem.id;
    return true;
}

}  // namespace vantrell
