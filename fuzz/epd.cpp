// Test-suite text: each line on its own through the line parser, then the whole
// text as a suite read problem by problem, as a whole-suite run reads it.
#include "board/epd.h"

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "board/position.h"
#include "fuzz_support.h"

namespace {

using namespace vantrell;
using vantrell::fuzz::check;

// What every problem the reader hands out must satisfy.
void checkProblem(const EpdProblem& problem) {
    check(!problem.bestMoves[1].empty(), "a problem without a best move");
    for (const std::string& move : problem.bestMoves) {
        check(move.size() <= bestMoveWidth, "a best move wider than its field:", move);
    }
    Position pos = problem.position;
    setPieceValues(pos);
    buildPieceList(pos);
    countPawnsOnFiles(pos);
    std::string why;
    check(positionIsConsistent(pos, &why), "a problem's position is inconsistent:", why);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 8192) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);

    // Each line alone.
    std::size_t start = 0;
    int lines = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        EpdProblem problem;
        std::string reason;
        if (parseProblemLine(std::string_view(text).substr(start, end - start), problem, &reason)) {
            checkProblem(problem);
        } else {
            check(!reason.empty(), "a refused line without a reason");
        }
        ++lines;
        start = end + 1;
    }

    // The whole text as a suite, from memory.
    EpdState state;
    state.epdFile = std::make_shared<std::istringstream>(text);
    state.fileName = "suite.epd";
    int problems = 0;
    int lastLine = 0;
    EpdProblem problem;
    while (readSuiteProblem(state, "suite.epd", 0, false, problem)) {
        checkProblem(problem);
        check(problem.lineNumber > lastLine, "problems out of line order");
        check(problem.lineNumber <= lines, "a problem past the last line");
        check(state.problemLine == problem.lineNumber && state.problemId == problem.id,
              "the problem on the board is not the one read");
        lastLine = problem.lineNumber;
        ++problems;
        if (!state.epdFile) break;  // that was the last one
    }
    check(problems <= lines, "more problems than lines");
    check(problems > 0 || !state.notices.empty(), "an unusable suite without a notice");
    return 0;
}
