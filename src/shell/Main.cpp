// The app's start-up sequence, in the library; the program's main is src/main.cpp.
#include "shell/Main.h"

#include <ctime>

#include "shell/App.h"
#include "shell/AppAnimations.h"
#include "shell/BackKey.h"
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
  // The onboarding on the first start, else the showcase.
  ScreenModule& first = a.mAppManager->screen(a.g.mHowToVisited ? "Games" : "HowTo");
  a.g.mCurrentScreenName = first.name;
  first.screenIn();
  a.input->addResizeListener(onResize);
  registerBackKey();
  downloadAdParameters();
}

}  // namespace vs
