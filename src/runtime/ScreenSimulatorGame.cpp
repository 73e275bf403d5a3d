#include "runtime/ScreenSimulatorGame.h"

namespace vs {

void ScreenSimulatorGame::screenIn(const ScreenParams& params) { lastParams = params; }

}  // namespace vs
