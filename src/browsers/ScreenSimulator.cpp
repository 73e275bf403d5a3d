#include "browsers/ScreenSimulator.h"

#include "browsers/BrowserBackground.h"

namespace vs {

void ScreenSimulator::screenIn(const ScreenParams&) { background = drawBrowserBackground(); }

void ScreenSimulator::screenOut() {
  clearNativeBackground();
  if (background) background->removeSelf();
  background.reset();
}

void ScreenSimulator::clearNativeBackground() {
  if (nativeBackground) nativeBackground->removeSelf();
  nativeBackground.reset();
  if (nativeBackgroundHolder) nativeBackgroundHolder->removeSelf();
  nativeBackgroundHolder.reset();
}

void ScreenSimulator::clearWebPopUpElements() {
  for (auto* obj : {&topNavigationBar, &topNavigationBarCloseButton}) {
    if (*obj) (*obj)->removeSelf();
    obj->reset();
  }
}

}  // namespace vs
