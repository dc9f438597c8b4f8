#include "shell/server_mode.h"

namespace vantrell {

void readServerConfig(Engine& /*engine*/) {}

void openLink(Engine& /*engine*/) {}

void resetServerGame(Engine& /*engine*/) {}

void runServerMode(Engine& /*engine*/) {}

void closeLink(Engine& /*engine*/) {}

}  // namespace vantrell
