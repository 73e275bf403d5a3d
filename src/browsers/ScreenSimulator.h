#pragma once
// My Games (screen "Simulator").
#include "browsers/BrowserScreen.h"

namespace vs {

class ScreenSimulator : public BrowserScreen {
 public:
  ScreenSimulator() : BrowserScreen("Simulator") {}

  // The close bar over My Games' web pop-up; set while the pop-up is open with its bar.
  DisplayObjectPtr topNavigationBar, topNavigationBarCloseButton;
  void clearWebPopUpElements();
};

}  // namespace vs
