#include "shell/test_problem.h"

#include "search/engine.h"

namespace vantrell {

void loadTestProblem(Engine& engine, int /*k*/) {
    engine.settings.testSuiteActive = 0;
}

}  // namespace vantrell
