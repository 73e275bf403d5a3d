#pragma once
// The game screen (screen "SimulatorGame"): hands a game folder to the runtime. Its launch
// counts the play, reads the manifest "files.xml" and the project file it names, prepares
// physics, the model, the image sheets and the sounds, and starts the game manager.
//
// Names from the manifest are checked: the project file must be one plain name inside the
// game's folder, and the folder a relative path inside its directory. A manifest that is
// missing, not XML or names no project file, a project file that is missing or names no
// existing initial screen, and a `from` that is none of the three launches, give a console
// line and return to the browser the launch came from (My Games when unknown); no play is
// left half started.
#include "runtime/play/GameRuntime.h"
#include "shell/ScreenModule.h"

namespace vs {

class ScreenSimulatorGame : public ScreenModule {
 public:
  static constexpr std::string_view kName = "SimulatorGame";
  ScreenSimulatorGame() : ScreenModule(std::string(kName)) {}
  void screenIn(const ScreenParams& params = {}) override;
  // Does nothing: the game is stopped by its exit sequence.
  void screenOut() override {}
  ScreenParams lastParams;
  // The game's state, kept for the app's life.
  GameRuntime game;
};

}  // namespace vs
