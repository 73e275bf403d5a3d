#pragma once
// The game screen (screen "SimulatorGame"): hands a game folder to the runtime.
#include "shell/ScreenModule.h"

namespace vs {

class ScreenSimulatorGame : public ScreenModule {
 public:
  ScreenSimulatorGame() : ScreenModule("SimulatorGame") {}
  void screenIn(const ScreenParams& params = {}) override;
  // Does nothing: the game is stopped by its exit sequence.
  void screenOut() override {}
  ScreenParams lastParams;
};

}  // namespace vs
