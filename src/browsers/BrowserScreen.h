#pragma once
// What the showcase and My Games share while neither has content of its own: the backdrop,
// and the pop-up menu's background that a browser clears when it leaves.
#include "platform/display/DisplayObject.h"
#include "shell/ScreenModule.h"

namespace vs {

class BrowserScreen : public ScreenModule {
 public:
  using ScreenModule::ScreenModule;
  // Sets the stage's background to the browsers' colour and puts a full-screen rectangle of
  // it into the screens' layer.
  void screenIn(const ScreenParams& params = {}) override;
  // Clears the pop-up menu, then removes the backdrop.
  void screenOut() override;

  DisplayObjectPtr background;
  // The open pop-up menu's dim layer and the group of its pieces; null while none is open.
  DisplayObjectPtr nativeBackground;
  GroupPtr nativeBackgroundHolder;
  virtual void clearNativeBackground();
};

}  // namespace vs
