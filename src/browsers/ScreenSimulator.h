#pragma once
// My Games (screen "Simulator").
#include "platform/display/DisplayObject.h"
#include "screens/ScreenModule.h"

namespace vs {

class ScreenSimulator : public ScreenModule {
 public:
  ScreenSimulator() : ScreenModule("Simulator") {}
  void screenIn(const ScreenParams& params = {}) override;
  void screenOut() override;

  DisplayObjectPtr background;
  GroupPtr nativeBackground, nativeBackgroundHolder;
  void clearNativeBackground();
  // The close bar over My Games' web pop-up; set while the pop-up is open with its bar.
  DisplayObjectPtr topNavigationBar, topNavigationBarCloseButton;
  void clearWebPopUpElements();
};

}  // namespace vs
