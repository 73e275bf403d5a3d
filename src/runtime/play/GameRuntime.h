#pragma once
// What the runtime keeps for the app's life: the project being played (mProject), its
// animation groups and sounds, and the game manager (mGameManager). The game screen holds it,
// so the shell's globals hold nothing of the game; code reaches the running app's through
// gameRuntime().
#include <memory>
#include <optional>
#include <string>

#include "runtime/model/ZoProject.h"
#include "runtime/play/GameManager.h"
#include "runtime/play/GameSheets.h"
#include "runtime/play/GameSounds.h"

namespace vs {

class ZoVariable;

struct GameRuntime {
  ZoProject mProject;
  // The running game's animation groups, its sounds.
  AnalyzedAnimations analyzedAnimations;
  GameSounds gameSounds;
  // Goes first: its screens, listeners and timers before what they use.
  std::unique_ptr<GameManager> mGameManager = std::make_unique<GameManager>();
};

// The running app's, held by its game screen. Only valid while one exists.
GameRuntime& gameRuntime();

// What the game's sounds and sheets use of the running app.
SoundServices soundServices();
SheetServices sheetServices();

// A game's stored variable in the running app's boxes: "<projectName>Box" ("gameDataBox"
// without a name).
void loadDataFromDisk(ZoVariable& variable, const std::optional<std::string>& projectName);
void saveDataToDisk(ZoVariable& variable, const std::optional<std::string>& projectName);

}  // namespace vs
