/*
 * Switches screens in an order that lets both the old screen's teardown and the new one's build
 * read the new current name, while a refresh runs teardown and build on the same screen without
 * params.
 */
#include "shell/AppManager.h"

#include "browsers/ScreenGames.h"
#include "browsers/ScreenSimulator.h"
#include "runtime/ScreenSimulatorGame.h"
#include "screens/ScreenUser.h"
#include "shell/App.h"

namespace vs {

void AppManager::changeScreen(ScreenModule& fromScreen, ScreenModule& toScreen,
                              const ScreenParams& params) {
  app().g.mCurrentScreenName = toScreen.name;
  fromScreen.screenOut();
  toScreen.screenIn(params);
}

void AppManager::refreshScreen() {
  App& a = app();
  if (a.g.mCurrentScreenName == "Simulator") {
    a.mScreenSimulator->screenOut();
    a.mScreenSimulator->screenIn();
  }
  if (a.g.mCurrentScreenName == "Games") {
    a.mScreenGames->screenOut();
    a.mScreenGames->screenIn();
  }
  // Tested apart from the name, since the menu can be open over a browser.
  if (a.mScreenUser->background) {
    a.mScreenUser->screenOut();
    a.mScreenUser->screenIn();
  }
}

void AppManager::launchGame(ScreenModule& fromScreen, const ScreenParams& params) {
  changeScreen(fromScreen, *app().mScreenSimulatorGame, params);
}

}  // namespace vs
