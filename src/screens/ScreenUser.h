#pragma once
// The user menu overlay (screen "User"): a 480-wide panel that slides in from the right over
// a dimmed screen. It is open while `background` is set; it never becomes the current screen.
//
// Opening while an earlier menu is still on screen (during its closing slide) removes that
// one first, and the earlier close's timers are cancelled, so exactly one menu is shown and
// an old close never closes a new menu.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Timers.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Shapes.h"
#include "platform/display/Sprite.h"
#include "platform/display/Text.h"
#include "services/Dropbox.h"
#include "shell/ScreenModule.h"
#include "shell/WebPopupCloseBar.h"

namespace vs {

class ScreenUser : public ScreenModule, public DropboxRequester, public WebPopupCloseBar {
 public:
  static constexpr double kPanelWidth = 480;
  static constexpr double kLogoBottom = 480;  // B: the logo's bottom edge
  static constexpr double kSlideMs = 100;

  static constexpr std::string_view kName = "User";
  ScreenUser() : ScreenModule(std::string(kName)) {}
  void screenIn(const ScreenParams& params = {}) override;
  void screenOut() override;
  // The open menu is rebuilt in place, above whatever screen is current.
  bool refreshes(const std::string&) const override { return background != nullptr; }

  // The close of the backdrop and the back key: the backdrop goes after 1 ms, the panel
  // slides out in 100 ms, then screenOut(). Nothing while a close is under way.
  void closeMenu();
  // After the account of a login from the menu was stored: while the menu is open, it shows
  // the signed-in header and Sign Out in place of the connect row.
  void showAccount();
  // The texts of the menu's rows, top to bottom ("Connect to Dropbox" while signed out).
  std::vector<std::string> rowTexts() const;

  // The close bar over the menu's web pop-ups (the login page, the privacy policy) off
  // Android.
  void addTopNavigationBar() override { WebPopupCloseBar::addTopNavigationBar(); }
  void clearWebPopUpElements() override { WebPopupCloseBar::clearWebPopUpElements(); }
  // The account of a login started from the menu: stored, then shown while the menu is open.
  void accountListener(const DropboxEvent& event) override;

  DisplayObjectPtr background;
  GroupPtr menuHolder;
  DisplayObjectPtr logo, menuBackground, logoCover;
  TextPtr userNameText;
  RectPtr connectToDropboxButton;
  TextPtr connectToDropboxButtonText;
  SpritePtr connectToDropboxButtonIcon;
  SpritePtr downloadWifiOnlyButton;
  TextPtr downloadWifiOnlyButtonText;
  RectPtr howToButton, privacyPolicyButton, contactButton, signOutButton;
  TextPtr howToButtonText, privacyPolicyButtonText, contactButtonText, signOutButtonText;
  SpritePtr leaderboardButton, achievementsButton;

 private:
  void addHeader();
  void addConnectRow();
  void addSignOutRow();
  // A white row at y with its text; pressed shows pressedColor.
  void addRow(RectPtr& row, TextPtr& text, const std::string& label, double y, Color textColor,
              std::function<void()> act);
  void removeMenu();
  void cancelTimers();
  void downloadWifiOnlyButtonTouchHandler();
  void howToButtonTouchHandler();
  void privacyPolicyButtonTouchHandler();
  void contactButtonTouchHandler();
  void signOutButtonTouchHandler();
  void connectToDropboxButtonTouchHandler();
  // Inserts obj into menuHolder just above `below` (at the bottom when below is not there).
  void insertAbove(const DisplayObjectPtr& obj, const DisplayObjectPtr& below);

  bool closing_ = false;
  std::vector<TimerId> timers_;
};

}  // namespace vs
