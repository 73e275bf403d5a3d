#include "browsers/BrowserScreen.h"

#include "shell/App.h"
#include "shell/helperFunctions.h"

namespace vs {

void BrowserScreen::screenIn(const ScreenParams&) {
  App& a = app();
  const double W = getCurrentScreenWidth(), H = getCurrentScreenHeight();
  const Color back = rgb(245 / 255.0, 246 / 255.0, 245 / 255.0);
  a.stage->setBackgroundColor(back);
  auto rect = a.stage->newRect(W, H, a.g.mGameHolder);
  rect->setPosition(W / 2, H / 2);
  rect->setFillColor(back);
  background = rect;
}

void BrowserScreen::screenOut() {
  clearNativeBackground();
  removeAndReset(background);
}

void BrowserScreen::clearNativeBackground() {
  removeAndReset(nativeBackground);
  removeAndReset(nativeBackgroundHolder);
}

}  // namespace vs
