#pragma once
// The user menu overlay (screen "User"): open while `background` is set; it never becomes
// the current screen.
#include "platform/display/DisplayObject.h"
#include "shell/ScreenModule.h"

namespace vs {

class ScreenUser : public ScreenModule {
 public:
  ScreenUser() : ScreenModule("User") {}
  void screenIn(const ScreenParams& params = {}) override;
  void screenOut() override;

  DisplayObjectPtr background;
  GroupPtr menuHolder;
};

}  // namespace vs
