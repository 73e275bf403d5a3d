#pragma once
// My Games (screen "Simulator").
#include "platform/display/DisplayObject.h"
#include "shell/ScreenModule.h"

namespace vs {

class ScreenSimulator : public ScreenModule {
 public:
  ScreenSimulator() : ScreenModule("Simulator") {}
  void screenIn(const ScreenParams& params = {}) override;
  void screenOut() override;

  DisplayObjectPtr background;
  GroupPtr nativeBackground, nativeBackgroundHolder;
  void clearNativeBackground();
};

}  // namespace vs
