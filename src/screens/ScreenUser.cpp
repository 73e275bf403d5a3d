#include "screens/ScreenUser.h"

#include "shell/App.h"
#include "shell/ServiceSteps.h"
#include "shell/helperFunctions.h"

namespace vs {

void ScreenUser::screenIn(const ScreenParams&) {
  App& a = app();
  const double W = getCurrentScreenWidth(), H = getCurrentScreenHeight();
  auto backdrop = a.stage->newRect(W, H, a.g.mUserHolder);
  backdrop->setPosition(W / 2, H / 2);
  backdrop->setFillColor(rgb(0, 0, 0, 0.5));
  backdrop->addTouchListener([](TouchEvent&) { return true; });
  background = backdrop;
  menuHolder = a.stage->newGroup(a.g.mUserHolder);
  auto panel = a.stage->newRect(W * 0.8, H, menuHolder);
  panel->setPosition(W * 0.4, H / 2);
  panel->setFillColor(rgb(1, 1, 1));
  if (a.isAndroid()) hideBannerAd();
}

void ScreenUser::screenOut() {
  removeAndReset(background);
  removeAndReset(menuHolder);
  if (app().isAndroid()) showBannerAd();
}

}  // namespace vs
