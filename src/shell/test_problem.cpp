#include "shell/test_problem.h"

#include "board/epd.h"
#include "search/engine.h"

namespace vantrell {

// Loads the problem from the suite file; a failure leaves a notice in epd.notices.
bool loadTestProblem(Engine& engine, int k) {
    const bool loaded = loadProblem(engine, engine.settings.testSuiteName + ".epd", k);
    if (!loaded && engine.tests.problemsRun > 0) --engine.tests.problemsRun;
    return loaded;
}

}  // namespace vantrell
