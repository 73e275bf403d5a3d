#include "browsers/ScreenGames.h"

#include "browsers/BrowserBackground.h"

namespace vs {

void ScreenGames::screenIn(const ScreenParams&) { background = drawBrowserBackground(); }

void ScreenGames::screenOut() {
  clearNativeBackground();
  if (background) background->removeSelf();
  background.reset();
}

void ScreenGames::clearNativeBackground() {
  if (nativeBackground) nativeBackground->removeSelf();
  nativeBackground.reset();
  if (nativeBackgroundHolder) nativeBackgroundHolder->removeSelf();
  nativeBackgroundHolder.reset();
}

}  // namespace vs
