/*
 * Builds four onboarding pages inside a horizontal scroll view, with the panel, the dots and the
 * buttons fixed around it, and takes them down again on leaving. Scroll events move the blue dot,
 * at once while the content moves and once more some time after the touch ends. Skip and a tap on
 * the last page's image share switchPending_, which turns later presses idle until the next entry.
 * The scroll view pointer doubles as the sign that the screen is shown, and delayed work is listed
 * in timers_ so that leaving can cancel it.
 */
#include "screens/ScreenHowTo.h"

#include "screens/ScreenKit.h"
#include "shell/App.h"
#include "shell/Cloud.h"
#include "shell/ServiceSteps.h"
#include "shell/helperFunctions.h"

namespace vs {

namespace {

const Color kTextColor = rgb(51 / 255.0, 51 / 255.0, 51 / 255.0);
const Color kPanelColor = rgb(240 / 255.0, 243 / 255.0, 245 / 255.0);
const Color kGreyDot = rgb(156 / 255.0, 161 / 255.0, 165 / 255.0);
const Color kBlueDot = rgb(16 / 255.0, 129 / 255.0, 222 / 255.0);
constexpr double kButtonHeight = 75;  // the frame height of connectToDropboxButtonSS

std::vector<std::string> pageLines(int page) {
  App& a = app();
  switch (page) {
    case 1:
      return {"On your computer, go to :", a.settings().productWebSite, "download & install",
              "VT Desktop App"};
    case 2:
      return {"Connect your Dropbox account to", "VT Desktop App", "&", "VT Mobile App"};
    case 3:
      return {"Complete tutorial games", "&", "Create your own games",
              "without writing any line of code"};
    default:
      return {"Play your games in VT Mobile App", "Share them with friends & the world",
              a.isAndroid() ? "Publish them in Google Play!" : "Publish them in the App Store!"};
  }
}

}  // namespace

// These three give the addresses of the members in page order, so loops can assign and reset them;
// index 0 is page 1.
std::array<SpritePtr*, 4> ScreenHowTo::images() {
  return {&howTo1Image, &howTo2Image, &howTo3Image, &howTo4Image};
}
std::array<DisplayObjectPtr*, 4> ScreenHowTo::circles() {
  return {&howTo1Circle, &howTo2Circle, &howTo3Circle, &howTo4Circle};
}
std::array<DisplayObjectPtr*, 4> ScreenHowTo::circleBacks() {
  return {&howTo1CircleBack, &howTo2CircleBack, &howTo3CircleBack, &howTo4CircleBack};
}

void ScreenHowTo::screenIn(const ScreenParams&) {
  App& a = app();
  const double W = getCurrentScreenWidth(), H = getCurrentScreenHeight();
  // The carousel ends exactly where the skip button begins: that button's centre is H - 182.5 and
  // its height 75, so its top is H - 220. The connect button below it spans H - 125 to H - 50.
  const double v = H - 220;
  const GroupPtr& layer = a.g.mGameHolder;
  switchPending_ = false;
  a.stage->setBackgroundColor(rgb(1, 1, 1));

  // With either half of the login missing the connect button is offered. When both are there the
  // pointer stays null, which the state report reads as not shown.
  if (a.g.mAccessToken.empty() || a.g.mAccessTokenSecret.empty()) {
    connectToDropboxButton =
        newSheetSprite("connectToDropboxButtonSS", "connectToDropboxIdle", layer);
    if (connectToDropboxButton) {
      connectToDropboxButton->setPosition(W / 2, H - kButtonHeight - 50 + kButtonHeight / 2);
      // The sprite holds this callback, so a shared pointer in it would keep the sprite alive
      // through itself; the weak one lets it go on removal.
      std::weak_ptr<Sprite> button = connectToDropboxButton;
      addButtonBehaviour(
          connectToDropboxButton,
          [button](bool pressed) {
            if (auto b = button.lock())
              b->setSequence(pressed ? "connectToDropboxPressed" : "connectToDropboxIdle");
          },
          [this] { connectToDropboxButtonTouchHandler(); });
    }
  }
  skipButton = newSheetSprite("connectToDropboxButtonSS", "skipIdle", layer);
  if (skipButton) {
    skipButton->setPosition(W / 2, H - 2 * kButtonHeight - 70 + kButtonHeight / 2);
    std::weak_ptr<Sprite> button = skipButton;
    addButtonBehaviour(
        skipButton,
        [button](bool pressed) {
          if (auto b = button.lock()) b->setSequence(pressed ? "skipPressed" : "skipIdle");
        },
        [this] { skipButtonTouchHandler(); });
  }

  // Created before the scroll view in the same layer, so it lies behind the pages, and it stays
  // still while they are swiped.
  auto panel = a.stage->newRect(W, v - 150, layer);
  panel->setPosition(W / 2, (v - 150) / 2);
  panel->setFillColor(kPanelColor);
  scrollViewBackground = panel;

  ScrollViewOptions o;
  o.width = W;
  o.height = v;
  o.scrollWidth = 4 * W;
  o.scrollHeight = v;
  o.verticalScrollDisabled = true;
  o.isBounceEnabled = false;
  o.hideBackground = true;
  o.listener = [this](const ScrollEvent& e) { scrollListener(e); };
  scrollView = ScrollView::create(*a.input, *a.transitions, layer, o);

  // How far each image's bottom edge reaches below the panel's, which is at v - 150. Subtracting
  // half the image's height turns that edge into a centre.
  static constexpr double kImageBottom[4] = {18, 12, 12, 2};
  for (int page = 1; page <= 4; ++page) {
    // Page centres are one screen width apart: with W = 640 they are 320, 960, 1600 and 2240.
    const double cx = (2 * page - 1) * W / 2;
    SpritePtr& image = *images()[page - 1];
    image = newSheetSprite("howToSS", "howTo" + std::to_string(page), scrollView->content());
    if (image) image->setPosition(cx, v - 150 + kImageBottom[page - 1] - image->height() / 2);
    const auto lines = pageLines(page);
    // Pages 1 to 3 have four lines and page 4 has three. Starting page 4 lower by 30, half the
    // line step of 60, keeps both blocks centred on the same height: 90 below the first top, 60
    // below the second.
    const double top = page < 4 ? (v - 580) / 2 + 20 : (v - 520) / 2 + 20;
    auto& texts = howToTexts[page - 1];
    for (std::size_t i = 0; i < lines.size(); ++i) {
      auto t = a.stage->newText(lines[i], FontChoice::installedOr("SFUIText-Light"), 34,
                                scrollView->content());
      t->setColor(kTextColor);
      t->setPosition(cx, top + 60.0 * static_cast<double>(i));
      texts.push_back(t);
    }
  }
  if (howTo4Image)
    howTo4Image->addTapListener([this](TapEvent&) { return howTo4ImageTapHandler(); });

  // Fixed on screen above the carousel.
  scrollViewBackIcon = a.stage->newImageRect(a.resourcePath("ui/gameIcon.png"), 120, 120, layer);
  if (scrollViewBackIcon) {
    scrollViewBackIcon->setPosition(W / 2, (v - 580) / 2 + 110);
    scrollViewBackIcon->setAlpha(0.1);
  }

  const double dotX[4] = {W / 2 - 60, W / 2 - 20, W / 2 + 20, W / 2 + 60};
  for (int i = 0; i < 4; ++i) {
    auto c = a.stage->newCircle(8, layer);
    c->setPosition(dotX[i], v - 70);
    c->setFillColor(kGreyDot);
    *circleBacks()[i] = c;
  }
  // The blue dots share the grey ones' positions and are added later, so a visible one covers its
  // grey twin. The first is shown because the content starts on page 1.
  for (int i = 0; i < 4; ++i) {
    auto c = a.stage->newCircle(8, layer);
    c->setPosition(dotX[i], v - 70);
    c->setFillColor(kBlueDot);
    c->setVisible(i == 0);
    *circles()[i] = c;
  }

  // Saved on entry, so the visit is recorded even if the app is closed before the carousel is
  // left.
  a.g.mHowToVisited = true;
  saveInfoToDisk();
  if (a.isAndroid()) hideBannerAd();
}

void ScreenHowTo::screenOut() {
  App& a = app();
  // The list also holds ids of timers that have already fired; entries are dropped only here.
  for (TimerId id : timers_) a.loop->timers().cancel(id);
  timers_.clear();
  switchPending_ = false;
  removeAndReset(connectToDropboxButton);
  removeAndReset(skipButton);
  removeAndReset(scrollViewBackground);
  removeAndReset(scrollViewBackIcon);
  if (scrollView) scrollView->removeSelf();  // with the pages in it
  scrollView.reset();
  // The images and texts were children of the scroll view's content and went with it, so only the
  // references are dropped.
  for (auto* image : images()) image->reset();
  for (auto& texts : howToTexts) texts.clear();
  for (auto* c : circleBacks()) removeAndReset(*c);
  for (auto* c : circles()) removeAndReset(*c);
  if (a.isAndroid()) showBannerAd();
}

// The content position is 0 on page 1 and falls by W for each page, with the borders halfway
// between. With W = 640, -300 is page 1, -320 is already page 2 and -1700 is page 4.
void ScreenHowTo::setCircles(double x) {
  if (!isShown()) return;
  const double W = getCurrentScreenWidth();
  int page = 4;
  if (x > -W / 2)
    page = 1;
  else if (x > -3 * W / 2)
    page = 2;
  else if (x > -5 * W / 2)
    page = 3;
  for (int i = 0; i < 4; ++i)
    if (*circles()[i]) (*circles()[i])->setVisible(i + 1 == page);
}

// Read back from the dots themselves, so it cannot disagree with what is on screen.
int ScreenHowTo::currentPage() const {
  const DisplayObjectPtr* dots[4] = {&howTo1Circle, &howTo2Circle, &howTo3Circle, &howTo4Circle};
  for (int i = 0; i < 4; ++i)
    if (*dots[i] && (*dots[i])->isVisible()) return i + 1;
  return 0;
}

void ScreenHowTo::scrollListener(const ScrollEvent& event) {
  if (event.phase == "moved") {
    setCircles(event.x);
  } else if (event.phase == "ended") {
    // The content may still glide; the dots follow where it comes to rest.
    timers_.push_back(
        app().loop->timers().performWithDelay(kDotsDelayMs, [this](const TimerEvent&) {
          // The position is read when the timer fires, not when the touch ended, so a glide in
          // between is taken into account.
          if (scrollView) setCircles(scrollView->contentX());
        }));
  }
}

void ScreenHowTo::connectToDropboxButtonTouchHandler() {
  App& a = app();
  if (testNetworkConnection()) {
    // Marks the login as started from the onboarding; the user menu writes "user" in the same
    // place.
    a.g.mDropboxRequestFrom = "howTo";
    a.g.mAuthString = a.mDropbox->connect(a.g.mConsumerKey, a.g.mConsumerSecret, a.g.mRoot);
  } else {
    showNoConnectionAlert();
  }
}

void ScreenHowTo::accountListener(const DropboxEvent& event) {
  if (event.isError) {
    app().log.print("Network error!");
    return;
  }
  parseAccount(event.response, event.status);
}

// The button may never have been made, if the screen opened with a login, or may be gone already;
// a second call then changes nothing.
void ScreenHowTo::removeConnectToDropboxButton() {
  if (connectToDropboxButton) connectToDropboxButton->removeSelf();
  connectToDropboxButton.reset();
}

void ScreenHowTo::scheduleReminder(double seconds) {
  NotificationOptions n;
  n.alert = "Connect your Dropbox account and start developing awesome games!";
  n.badge = 0;
  n.sound = "alarm.caf";
  n.custom = {{"foo", "dropboxConnect"}};
  app().mNotifications->schedule(seconds, n);
}

void ScreenHowTo::skipButtonTouchHandler() {
  // The flag is set before the timer starts, so a second press within the 100 ms adds neither
  // another reminder nor another switch.
  if (switchPending_) return;
  switchPending_ = true;
  App& a = app();
  if (a.g.mAccessToken.empty()) scheduleReminder(kSkipReminderSeconds);
  timers_.push_back(
      a.loop->timers().performWithDelay(kSkipDelayMs, [this](const TimerEvent&) { leave(); }));
}

// Leaves at once, without Skip's delay. It returns true even for an ignored tap, so the tap counts
// as handled either way.
bool ScreenHowTo::howTo4ImageTapHandler() {
  if (switchPending_) return true;
  switchPending_ = true;
  if (app().g.mAccessToken.empty()) scheduleReminder(kLastPageReminderSeconds);
  leave();
  return true;
}

void ScreenHowTo::leave() {
  App& a = app();
  // The browsers, above this screen, by their names.
  a.mAppManager->changeScreen(*this, a.isAndroid() ? "Games" : "Simulator");
}

}  // namespace vs
