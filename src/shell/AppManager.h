#pragma once
// The one screen switch, and the in-place rebuild of the current browser and the open menu.
#include "shell/ScreenModule.h"

namespace vs {

class AppManager {
 public:
  // Sets the current name first, then tears the old screen down and builds the new one.
  void changeScreen(ScreenModule& fromScreen, ScreenModule& toScreen,
                    const ScreenParams& params = {});
  void refreshScreen();
  // changeScreen to the game screen (mScreenSimulatorGame), for the browsers, which sit beside
  // the game screen and do not include it.
  void launchGame(ScreenModule& fromScreen, const ScreenParams& params);
};

}  // namespace vs
