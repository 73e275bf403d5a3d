/*
 * Shows the user menu as a panel that slides in from the right over a dimmed backdrop, on top of
 * the browser in use. Opening reads the login from disk and builds either the account header and
 * sign-out row or the connect row; signing in or out while it is open swaps these parts in place.
 * Closing runs on two timers, one for the backdrop and one for the rest, and a new opening cancels
 * both first. Null member pointers mean that a part is not there, and the methods that add parts
 * rely on this.
 */
#include "screens/ScreenUser.h"

#include "screens/ScreenHowTo.h"
#include "screens/ScreenKit.h"
#include "shell/App.h"
#include "shell/Cloud.h"
#include "shell/MailComposer.h"
#include "shell/ServiceSteps.h"
#include "shell/helperFunctions.h"

namespace vs {

namespace {

const Color kRowColor = rgb(1, 1, 1);
const Color kRowPressed = rgb(245 / 255.0, 246 / 255.0, 245 / 255.0);
const Color kRowText = rgb(77 / 255.0, 77 / 255.0, 77 / 255.0);
const Color kSignOutText = rgb(208 / 255.0, 2 / 255.0, 27 / 255.0);
const Color kConnectColor = rgb(16 / 255.0, 129 / 255.0, 222 / 255.0);
const Color kConnectPressed = rgb(12 / 255.0, 103 / 255.0, 177 / 255.0);
constexpr double kRowHeight = 80;
constexpr double kBarHeight = 108;

bool signedIn() {
  const Globals& g = app().g;
  return !g.mAccessToken.empty() && !g.mAccessTokenSecret.empty();
}

// Gives "googleOn", "googleOff", "appleOn" or "appleOff", the sequence names used with the switch
// sheet.
std::string switchFrame(bool on) {
  const std::string family = app().isAndroid() ? "google" : "apple";
  return family + (on ? "On" : "Off");
}

}  // namespace

// Places obj directly over another child of the menu: with below at index 1 it goes to 2. Without
// below, or when that is not in the menu, it goes to the very bottom.
void ScreenUser::insertAbove(const DisplayObjectPtr& obj, const DisplayObjectPtr& below) {
  std::size_t at = 0;
  if (below)
    if (auto i = menuHolder->indexOf(*below)) at = *i + 1;
  menuHolder->insert(at, obj);
}

void ScreenUser::screenIn(const ScreenParams&) {
  App& a = app();
  // A menu still sliding out goes now; its pending close must not reach this one.
  cancelTimers();
  removeMenu();
  closing_ = false;
  const double W = getCurrentScreenWidth(), H = getCurrentScreenHeight();
  const double L = W - kPanelWidth, B = kLogoBottom;

  // The backdrop is kept outside menuHolder, so it does not slide with the panel and can be
  // removed ahead of it.
  auto backdrop = a.stage->newRect(W, H, a.g.mUserHolder);
  backdrop->setPosition(W / 2, H / 2);
  backdrop->setFillColor(rgb(0, 0, 0));
  backdrop->setAlpha(0.7);
  addButtonBehaviour(backdrop, nullptr, [this] { closeMenu(); });
  // Taps are consumed separately from touches, so that a tap on the backdrop does not go on to the
  // browser underneath.
  backdrop->addTapListener([](TapEvent&) { return true; });
  background = backdrop;

  menuHolder = a.stage->newGroup(a.g.mUserHolder);
  logo = a.stage->newImageRect(a.resourcePath("ui/userScreenLogo.png"), kPanelWidth, B, menuHolder);
  // The panel takes every touch, so only the backdrop's visible part closes the menu.
  if (logo) {
    logo->setPosition(W - kPanelWidth / 2, B / 2);
    swallowTouches(*logo);
  }
  auto panel = a.stage->newRect(kPanelWidth, H - B, menuHolder);
  panel->setPosition(W - kPanelWidth / 2, (B + H) / 2);
  panel->setFillColor(rgb(1, 1, 1));
  swallowTouches(*panel);
  menuBackground = panel;

  // Both loads have to come before the parts below, which depend on the login, the user name and
  // the Wi-Fi setting.
  loadLoginFromDisk();
  loadInfoFromDisk();

  if (signedIn())
    addHeader();
  else
    addConnectRow();

  downloadWifiOnlyButton = newSheetSprite("switchSS", switchFrame(a.g.mWifiOnly), menuHolder);
  if (downloadWifiOnlyButton) {
    downloadWifiOnlyButton->setPosition(W - 117.0 / 2 - 10, B + 40);
    addButtonBehaviour(downloadWifiOnlyButton, nullptr,
                       [this] { downloadWifiOnlyButtonTouchHandler(); });
  }
  downloadWifiOnlyButtonText =
      a.stage->newText("Wi-Fi only", FontChoice::installedOr("SFUIText-Light"), 36, menuHolder);
  downloadWifiOnlyButtonText->setColor(kRowText);
  downloadWifiOnlyButtonText->setAnchorX(0);
  downloadWifiOnlyButtonText->setPosition(L + 30, B + 40);

  // The rows' centres are 80 apart, the row height, so they meet without a gap; the sign-out row
  // continues the series at B + 360.
  addRow(howToButton, howToButtonText, "How to?", B + 120, kRowText,
         [this] { howToButtonTouchHandler(); });
  addRow(privacyPolicyButton, privacyPolicyButtonText, "Privacy Policy", B + 200, kRowText,
         [this] { privacyPolicyButtonTouchHandler(); });
  addRow(contactButton, contactButtonText, "Contact", B + 280, kRowText,
         [this] { contactButtonTouchHandler(); });
  if (signedIn()) addSignOutRow();

  // The logo's bottom corners; they act on touch-down.
  leaderboardButton = newSheetSprite("tabButtonSS", "leaderboard", menuHolder);
  if (leaderboardButton) {
    leaderboardButton->setPosition(W - leaderboardButton->width() / 2,
                                   B - leaderboardButton->height() / 2);
    // Only "began" opens the leaderboard, but the other phases return true as well, so the rest of
    // the touch is not passed on.
    leaderboardButton->addTouchListener([](TouchEvent& e) {
      if (e.phase != "began") return true;
      App& app_ = app();
      if (app_.isAndroid())
        app_.mGameNetwork->show("leaderboards");
      else
        app_.mGameNetwork->show("leaderboards", {{"timeScope", "Week"}});
      return true;
    });
  }
  achievementsButton = newSheetSprite("tabButtonSS", "achievements", menuHolder);
  if (achievementsButton) {
    achievementsButton->setPosition(L + achievementsButton->width() / 2,
                                    B - achievementsButton->height() / 2);
    achievementsButton->addTouchListener([](TouchEvent& e) {
      if (e.phase == "began") app().mGameNetwork->show("achievements");
      return true;
    });
  }

  // The children are laid out for a group x of 0. Moving the group by W puts the panel just past
  // the right edge, and the transition brings it back.
  menuHolder->setX(W);
  TransitionParams slide;
  slide.time = kSlideMs;
  slide.x = 0;
  a.transitions->to(menuHolder, slide);
  if (a.isAndroid()) hideBannerAd();
}

// The group takes its children off the screen, but the members would still point to them. They are
// reset because addHeader and addSignOutRow take a non-null pointer as a part already in place.
void ScreenUser::removeMenu() {
  removeAndReset(background);
  removeAndReset(menuHolder);  // with everything in it
  logo.reset();
  menuBackground.reset();
  logoCover.reset();
  userNameText.reset();
  connectToDropboxButton.reset();
  connectToDropboxButtonText.reset();
  connectToDropboxButtonIcon.reset();
  downloadWifiOnlyButton.reset();
  downloadWifiOnlyButtonText.reset();
  howToButton.reset();
  howToButtonText.reset();
  privacyPolicyButton.reset();
  privacyPolicyButtonText.reset();
  contactButton.reset();
  contactButtonText.reset();
  signOutButton.reset();
  signOutButtonText.reset();
  leaderboardButton.reset();
  achievementsButton.reset();
}

void ScreenUser::cancelTimers() {
  for (TimerId id : timers_) app().loop->timers().cancel(id);
  timers_.clear();
}

// Also the last step of closeMenu, where it is called from one of the timers that it cancels.
void ScreenUser::screenOut() {
  cancelTimers();
  closing_ = false;
  removeMenu();  // a web pop-up of the menu and its close bar stay
  if (app().isAndroid()) showBannerAd();
}

// The backdrop's own touch handler calls this, so the backdrop is removed by a 1 ms timer and
// outlasts the touch being handled. closing_ stops a second press from starting another slide, and
// the timer of kSlideMs clears the rest once the panel is out.
void ScreenUser::closeMenu() {
  if (closing_ || !menuHolder) return;
  closing_ = true;
  App& a = app();
  timers_.push_back(a.loop->timers().performWithDelay(
      1, [this](const TimerEvent&) { removeAndReset(background); }));
  TransitionParams slide;
  slide.time = kSlideMs;
  slide.x = getCurrentScreenWidth();
  a.transitions->to(menuHolder, slide);
  timers_.push_back(
      a.loop->timers().performWithDelay(kSlideMs, [this](const TimerEvent&) { screenOut(); }));
}

// Used both at an opening and when a login completes in an open menu. The cover is made once; a
// name already shown only has its text changed.
void ScreenUser::addHeader() {
  App& a = app();
  const double W = getCurrentScreenWidth();
  if (!logoCover) {
    auto cover = Rect::create(kPanelWidth, kLogoBottom);
    cover->setPosition(W - kPanelWidth / 2, kLogoBottom / 2);
    cover->setFill(Paint::gradient(rgb(0, 0, 0, 0.3), rgb(0, 0, 0, 0.64), "down"));
    // Inserted just over the panel rather than at the end, so that it stays beneath the corner
    // buttons when the header is added to a finished menu.
    insertAbove(cover, menuBackground);
    logoCover = cover;
  }
  // An account without a name still gets the darkened logo, only with no text on it.
  if (a.g.mUserName.empty()) return;
  if (userNameText) {
    userNameText->setText(a.g.mUserName);
    return;
  }
  auto nameText = Text::create(a.g.mUserName, FontChoice::installedOr("SFUIText-Light"), 40,
                               a.stage->sharedFonts());
  nameText->setColor(rgb(1, 1, 1));
  nameText->setPosition(W - kPanelWidth / 2, kLogoBottom / 2 + 150);
  insertAbove(nameText, logoCover);
  userNameText = nameText;
}

void ScreenUser::addConnectRow() {
  App& a = app();
  const double W = getCurrentScreenWidth(), H = getCurrentScreenHeight();
  const double cx = W - kPanelWidth / 2, y = H - kRowHeight / 2;
  auto row = Rect::create(kPanelWidth, kRowHeight);
  row->setPosition(cx, y);
  row->setFillColor(kConnectColor);
  // Above the header or, without one, the panel: where an opening signed out puts it.
  DisplayObjectPtr below = userNameText ? DisplayObjectPtr(userNameText)
                           : logoCover  ? logoCover
                                        : menuBackground;
  insertAbove(row, below);
  connectToDropboxButton = row;
  auto text = Text::create("Connect to Dropbox", FontChoice::installedOr("SFUIText-Light"), 36,
                           a.stage->sharedFonts());
  text->setColor(rgb(1, 1, 1));
  insertAbove(text, row);
  connectToDropboxButtonText = text;
  auto icon = newSheetSprite("buttonsSS", "dropbox", nullptr);
  // A missing icon counts as width 0, so the label is still placed.
  const double T = text->width(), I = icon ? icon->width() : 0;
  // Centres icon and label as a pair with a gap of 5, shifted about 10 to the left. With T = 300
  // and I = 40 the label's centre is cx + 12.5 and its left edge cx - 137.5; the icon's centre is
  // cx - 162.5 and its right edge cx - 142.5.
  text->setPosition(cx - (T + 5 + I) / 2 + I + T / 2 - 5, y);
  if (icon) {
    icon->setPosition(cx - (T + 5 + I) / 2 + I / 2 - 10, y);
    insertAbove(icon, text);
  }
  connectToDropboxButtonIcon = icon;
  std::weak_ptr<Rect> weak = row;
  addButtonBehaviour(
      row,
      [weak](bool pressed) {
        if (auto r = weak.lock()) r->setFillColor(pressed ? kConnectPressed : kConnectColor);
      },
      [this] { connectToDropboxButtonTouchHandler(); });
  row->addTapListener([](TapEvent&) { return true; });
}

// row and text are references to members, filled here so that the caller's parts can later be
// restacked or removed. The label's left edge is 30 inside the panel.
void ScreenUser::addRow(RectPtr& row, TextPtr& text, const std::string& label, double y,
                        Color textColor, std::function<void()> act) {
  App& a = app();
  const double W = getCurrentScreenWidth();
  row = a.stage->newRect(kPanelWidth, kRowHeight, menuHolder);
  row->setPosition(W - kPanelWidth / 2, y);
  row->setFillColor(kRowColor);
  text = a.stage->newText(label, FontChoice::installedOr("SFUIText-Light"), 36, menuHolder);
  text->setColor(textColor);
  text->setAnchorX(0);
  text->setPosition(W - kPanelWidth + 30, y);
  std::weak_ptr<Rect> weak = row;
  addButtonBehaviour(
      row,
      [weak](bool pressed) {
        if (auto r = weak.lock()) r->setFillColor(pressed ? kRowPressed : kRowColor);
      },
      std::move(act));
}

void ScreenUser::addSignOutRow() {
  // A login may complete while the row is already there; the check keeps it from being added
  // twice.
  if (signOutButton) return;
  addRow(signOutButton, signOutButtonText, "Sign Out", kLogoBottom + 360, kSignOutText,
         [this] { signOutButtonTouchHandler(); });
  // Below the corner buttons, as at an opening.
  insertAbove(signOutButton, contactButtonText);
  // The label has to follow its row, or the white rectangle would cover it.
  insertAbove(signOutButtonText, signOutButton);
}

void ScreenUser::downloadWifiOnlyButtonTouchHandler() {
  App& a = app();
  a.g.mWifiOnly = !a.g.mWifiOnly;
  if (downloadWifiOnlyButton) downloadWifiOnlyButton->setSequence(switchFrame(a.g.mWifiOnly));
  saveInfoToDisk();
}

// The menu is torn down at once, without the slide. With a current screen other than the two
// browsers named here, nothing more happens than that.
void ScreenUser::howToButtonTouchHandler() {
  App& a = app();
  screenOut();
  AppManager& m = *a.mAppManager;
  // From the browser beneath the menu, which this screen knows by its name.
  if (a.g.mCurrentScreenName == "Simulator")
    m.changeScreen(m.screen("Simulator"), m.screen<ScreenHowTo>());
  else if (a.g.mCurrentScreenName == "Games")
    m.changeScreen(m.screen("Games"), m.screen<ScreenHowTo>());
}

void ScreenUser::privacyPolicyButtonTouchHandler() {
  App& a = app();
  const double W = a.stage->contentWidth(), H = a.stage->contentHeight();
  const std::string& url = a.settings().privacyPolicyUrl;
  if (a.isAndroid()) {
    a.webPopup->showWebPopup(0, 0, W, H, url, nullptr);
  } else {
    addTopNavigationBar();
    // The page starts below the close bar and is shorter by the same 108, so it still ends at the
    // bottom edge: a content height of 1136 leaves 1028.
    a.webPopup->showWebPopup(0, kBarHeight, W, H - kBarHeight, url, nullptr);
  }
}

void ScreenUser::contactButtonTouchHandler() {
  showMailComposer(MailMessage{{app().settings().contactAddress}, "Hello Vorstel Team!", ""});
}

void ScreenUser::signOutButtonTouchHandler() {
  App& a = app();
  a.g.mAccessToken.clear();
  a.g.mAccessTokenSecret.clear();
  a.g.mAuthString.clear();
  // The cleared login has to reach the disk, because the next opening reads it back from there and
  // would otherwise show the user as signed in.
  saveLoginToDisk();
  removeAndReset(signOutButton);
  removeAndReset(signOutButtonText);
  removeAndReset(leaderboardButton);
  removeAndReset(achievementsButton);
  // The header stays in place, so the connect row is stacked above the name or the cover instead
  // of directly above the panel.
  addConnectRow();
  // My Games is switched to itself, so that it does not go on showing what it built for the old
  // login. Other screens are left as they are.
  if (a.g.mCurrentScreenName == "Simulator") {
    ScreenModule& mine = a.mAppManager->screen("Simulator");
    a.mAppManager->changeScreen(mine, mine);
  }
}

void ScreenUser::connectToDropboxButtonTouchHandler() {
  App& a = app();
  if (testNetworkConnection()) {
    a.g.mDropboxRequestFrom = "user";
    a.g.mAuthString = a.mDropbox->connect(a.g.mConsumerKey, a.g.mConsumerSecret, a.g.mRoot);
  } else {
    showNoConnectionAlert();
  }
}

// An error returns before anything is parsed, so the stored account and the open menu stay
// unchanged.
void ScreenUser::accountListener(const DropboxEvent& event) {
  if (event.isError) {
    app().log.print("Network error!");
    return;
  }
  parseAccount(event.response, event.status);
  showAccount();
}

void ScreenUser::showAccount() {
  // Both are tested because the backdrop goes first: during the slide out menuHolder still exists,
  // but nothing should be added to it.
  if (!background || !menuHolder) return;  // closed (or closing): the account is only stored
  addHeader();
  addSignOutRow();
  removeAndReset(connectToDropboxButton);
  removeAndReset(connectToDropboxButtonText);
  removeAndReset(connectToDropboxButtonIcon);
}

// Lists the texts in stacking order, lowest first, not from top to bottom of the screen. A menu
// opened signed out starts with "Connect to Dropbox", whose row is at the bottom edge, and a user
// name is listed too when shown.
std::vector<std::string> ScreenUser::rowTexts() const {
  std::vector<std::string> rows;
  if (!menuHolder) return rows;
  for (const auto& child : menuHolder->children())
    if (auto t = std::dynamic_pointer_cast<Text>(child)) rows.push_back(t->text());
  return rows;
}

}  // namespace vs
