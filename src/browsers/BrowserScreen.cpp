/*
 * Builds the frame a browser screen draws inside: a full-screen backdrop in `mGameHolder` and a
 * bar of three tabs. A derived screen calls `screenIn` before adding its own objects, so that the
 * backdrop goes into the layer first. Touches on the tabs reach the derived screen through virtual
 * handlers.
 */
#include "browsers/BrowserScreen.h"

#include "browsers/BrowserUi.h"
#include "shell/App.h"
#include "shell/helperFunctions.h"

namespace vs {

void BrowserScreen::screenIn(const ScreenParams&) {
  App& a = app();
  const double W = getCurrentScreenWidth(), H = getCurrentScreenHeight();
  a.stage->setBackgroundColor(kBrowserBackground);
  auto rect = a.stage->newRect(W, H, a.g.mGameHolder);
  rect->setPosition(W / 2, H / 2);
  rect->setFillColor(kBrowserBackground);
  background = rect;
}

void BrowserScreen::screenOut() {
  clearNativeBackground();
  removeAndReset(background);
}

// `screenOut` calls this whether or not a menu is open, so both pointers may be null here.
void BrowserScreen::clearNativeBackground() {
  removeAndReset(nativeBackground);
  removeAndReset(nativeBackgroundHolder);
}

void BrowserScreen::buildTabBar(Tab active) {
  App& a = app();
  const double W = getCurrentScreenWidth(), H = getCurrentScreenHeight();
  // The centre line of the band: with a height of 98 that is y 49 on Android and 1087 on a screen
  // 1136 high elsewhere.
  const double y = a.isAndroid() ? kTabBarHeight / 2 : H - kTabBarHeight / 2;
  tabButtonsBackground = a.stage->newRect(W, kTabBarHeight, a.g.mGameHolder);
  tabButtonsBackground->setPosition(W / 2, y);
  tabButtonsBackground->setFillColor(rgb(1, 1, 1));
  const bool store = active == Tab::gameStore;
  gameStoreButton =
      uiSprite("tabButtonSS", store ? "gameStoreActive" : "gameStoreIdle", a.g.mGameHolder);
  myGamesButton = uiSprite("tabButtonSS", store ? "myGamesIdle" : "myGamesActive", a.g.mGameHolder);
  userButton = uiSprite("tabButtonSS", "userIdle", a.g.mGameHolder);
  // `uiSprite` gives null when its sheet is not loaded; that tab is then missing and the others
  // still work.
  if (gameStoreButton) {
    gameStoreButton->setPosition(64, y);
    gameStoreButton->addTouchListener(
        [this](TouchEvent& e) { return gameStoreButtonTouchHandler(e); });
  }
  if (myGamesButton) {
    myGamesButton->setPosition(192, y);
    myGamesButton->addTouchListener([this](TouchEvent& e) { return myGamesButtonTouchHandler(e); });
  }
  if (userButton) {
    userButton->setPosition(W - 64, y);
    userButton->addTouchListener([this](TouchEvent& e) { return userButtonTouchHandler(e); });
  }
}

}  // namespace vs
