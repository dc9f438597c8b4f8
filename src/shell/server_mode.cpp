#include "shell/server_mode.h"

namespace vantrell {

void readServerConfig(ProgramState& /*state*/) {}

void openLink(ProgramState& /*state*/) {}

void resetServerGame(ProgramState& /*state*/) {}

void runServerMode(ProgramState& /*state*/) {}

void closeLink(ProgramState& /*state*/) {}

}  // namespace vantrell
