// The app's start-up sequence, in the library; the program's main is src/main.cpp.
#include "shell/Main.h"

#include <ctime>

#include "browsers/ScreenGames.h"
#include "screens/ScreenHowTo.h"
#include "shell/App.h"
#include "shell/AppAnimations.h"
#include "shell/Overlays.h"
#include "shell/ServiceSteps.h"

namespace vs {

void startApp() {
  App& a = app();
  loadInfoFromDisk();
  startGameNetwork();
  loadAppAnimations();
  a.random.seed(static_cast<std::uint64_t>(std::time(nullptr)));
  startPush();
  startAnalytics();
  startAdMediation();
  a.g.mForcedOrientation = "portrait";
  checkOrientation();
  loadInfoFromDisk();
  if (!a.g.mHowToVisited) {
    a.g.mCurrentScreenName = a.mScreenHowTo->name;
    a.mScreenHowTo->screenIn();
  } else {
    a.g.mCurrentScreenName = a.mScreenGames->name;
    a.mScreenGames->screenIn();
  }
  a.input->addResizeListener(onResize);
  a.input->addKeyListener(onBackKey);
  downloadAdParameters();
}

bool onBackKey(KeyEvent& event) {
  if (event.keyName != "back" || event.phase != "up") return false;
  App& a = app();
  // While the device must be turned the back key does nothing, and nothing else gets it.
  if (a.g.mOrientationRect) return true;
  return false;
}

}  // namespace vs
