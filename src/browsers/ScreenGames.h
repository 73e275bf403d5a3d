#pragma once
// the showcase (screen "Games").
#include "platform/display/DisplayObject.h"
#include "shell/ScreenModule.h"

namespace vs {

class ScreenGames : public ScreenModule {
 public:
  ScreenGames() : ScreenModule("Games") {}
  void screenIn(const ScreenParams& params = {}) override;
  void screenOut() override;

  DisplayObjectPtr background;
  GroupPtr nativeBackground, nativeBackgroundHolder;
  void clearNativeBackground();
};

}  // namespace vs
