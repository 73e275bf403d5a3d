#pragma once
// The onboarding carousel (screen "HowTo").
#include "platform/display/DisplayObject.h"
#include "shell/ScreenModule.h"

namespace vs {

class ScreenHowTo : public ScreenModule {
 public:
  ScreenHowTo() : ScreenModule("HowTo") {}
  void screenIn(const ScreenParams& params = {}) override;
  void screenOut() override;

  DisplayObjectPtr connectToDropboxButton, skipButton, scrollViewBackground, howTo1Image;
  std::vector<DisplayObjectPtr> howTo1Texts;
};

}  // namespace vs
