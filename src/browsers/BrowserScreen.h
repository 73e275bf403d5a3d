#pragma once
// What the showcase and My Games share: the backdrop, the tab bar, and the pop-up menu's
// background that a browser clears when it leaves.
#include "platform/display/DisplayObject.h"
#include "platform/display/Shapes.h"
#include "platform/display/Sprite.h"
#include "shell/ScreenModule.h"

namespace vs {

// The height of the browsers' tab bar.
inline constexpr double kTabBarHeight = 98;
// The browsers' background, (245, 246, 245), which their row areas share.
inline const Color kBrowserBackground{245 / 255.0, 246 / 255.0, 245 / 255.0, 1};

class BrowserScreen : public ScreenModule {
 public:
  using ScreenModule::ScreenModule;
  // Sets the stage's background to the browsers' colour and puts a full-screen rectangle of
  // it into the screens' layer.
  void screenIn(const ScreenParams& params = {}) override;
  // Clears the pop-up menu, then removes the backdrop.
  void screenOut() override;

  DisplayObjectPtr background;
  // The open pop-up menu's dim layer and the group of its pieces; null while none is open.
  DisplayObjectPtr nativeBackground;
  GroupPtr nativeBackgroundHolder;
  virtual void clearNativeBackground();

  // The tab bar: its white band and the three tabs.
  SpritePtr gameStoreButton, myGamesButton, userButton;
  RectPtr tabButtonsBackground;
  virtual bool gameStoreButtonTouchHandler(TouchEvent& event) = 0;
  virtual bool myGamesButtonTouchHandler(TouchEvent& event) = 0;
  virtual bool userButtonTouchHandler(TouchEvent& event) = 0;

 protected:
  enum class Tab { gameStore, myGames };
  // The bar at the top on Android, at the bottom elsewhere, with this browser's tab active.
  void buildTabBar(Tab active);
};

}  // namespace vs
