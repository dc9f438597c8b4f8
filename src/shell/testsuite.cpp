#include "shell/testsuite.h"

#include "search/engine.h"

namespace vantrell {

// The report comes with test-suite scoring; until then a run prints none.
void printTestReport(Engine& /*e*/) {}

}  // namespace vantrell
