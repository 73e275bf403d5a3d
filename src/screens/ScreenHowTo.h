#pragma once
// The onboarding carousel (screen "HowTo"): four pages swiped horizontally, the page dots,
// the cloud connect button and the skip button. It leaves for the showcase on Android and
// for My Games elsewhere.
//
// Once Skip or the last page's tap has started the switch, further presses do nothing, so the
// next screen is built once. Timers the screen starts are cancelled when it is left, so none
// of them acts on a later screen.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Timers.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Sprite.h"
#include "platform/display/Text.h"
#include "platform/widgets/ScrollView.h"
#include "services/Dropbox.h"
#include "shell/ScreenModule.h"
#include "shell/WebPopupCloseBar.h"

namespace vs {

class ScreenHowTo : public ScreenModule, public DropboxRequester, public WebPopupCloseBar {
 public:
  static constexpr double kSkipDelayMs = 100;
  static constexpr double kDotsDelayMs = 1000;
  static constexpr double kSkipReminderSeconds = 86400;
  static constexpr double kLastPageReminderSeconds = 60;

  static constexpr std::string_view kName = "HowTo";
  ScreenHowTo() : ScreenModule(std::string(kName)) {}
  void screenIn(const ScreenParams& params = {}) override;
  void screenOut() override;

  // Shows the blue dot of the page that the content position x is on (1 to 4).
  void setCircles(double x);
  // The page whose blue dot shows; 0 while the screen is not shown.
  int currentPage() const;
  bool isShown() const { return scrollView != nullptr; }

  // The login started here: its page opens under this screen's close bar off Android.
  void addTopNavigationBar() override { WebPopupCloseBar::addTopNavigationBar(); }
  void clearWebPopUpElements() override { WebPopupCloseBar::clearWebPopUpElements(); }
  // The account of a login started here is only stored; the screen shows nothing of it.
  void accountListener(const DropboxEvent& event) override;
  // A completed login takes the connect button away; the skip button stays.
  void removeConnectToDropboxButton() override;

  SpritePtr connectToDropboxButton, skipButton;
  DisplayObjectPtr scrollViewBackground, scrollViewBackIcon;
  ScrollViewPtr scrollView;
  SpritePtr howTo1Image, howTo2Image, howTo3Image, howTo4Image;
  std::array<std::vector<TextPtr>, 4> howToTexts;  // each page's lines, top first
  DisplayObjectPtr howTo1CircleBack, howTo2CircleBack, howTo3CircleBack, howTo4CircleBack;
  DisplayObjectPtr howTo1Circle, howTo2Circle, howTo3Circle, howTo4Circle;

 private:
  void scrollListener(const ScrollEvent& event);
  void connectToDropboxButtonTouchHandler();
  void skipButtonTouchHandler();
  bool howTo4ImageTapHandler();
  void scheduleReminder(double seconds);
  // The switch to the screen after the onboarding.
  void leave();
  std::array<SpritePtr*, 4> images();
  std::array<DisplayObjectPtr*, 4> circles();
  std::array<DisplayObjectPtr*, 4> circleBacks();

  bool switchPending_ = false;
  std::vector<TimerId> timers_;
};

}  // namespace vs
