/*
 * Runs the headless app through its screens, stored settings, layers, orientation overlay,
 * connection probe, rating prompt and alerts. A test builds an app on a scratch folder, assembles
 * it, usually boots it, then acts through its globals, simulated input and the free helper
 * functions, and checks state, alerts or log. Those helpers take no app argument, so each app is
 * gone before the next one is built. Whatever the next app then knows of the first has come
 * through the files in the folder. Screen order is observed by replacing real screens with
 * recording ones, and the network tests add a local listener to the same fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Assembly.h"
#include "browsers/ScreenGames.h"
#include "browsers/ScreenSimulator.h"
#include "screens/ScreenHowTo.h"
#include "screens/ScreenUser.h"
#include "shell/App.h"
#include "shell/Overlays.h"
#include "shell/helperFunctions.h"
#include "support/Ports.h"
#include "support/TestApp.h"

namespace vs {
namespace {

using TempDir = test::ScratchDir;
using test::testOptions;

// Records what a screen module is asked to do, in one log shared by all recorders.
template <typename Base>
class Recording : public Base {
 public:
  // Keeps a reference, so several recorders append to one list and the order of calls across
  // different screens can be compared.
  Recording(std::vector<std::string>& log) : log_(log) {}
  void screenIn(const ScreenParams& p = {}) override {
    // Logged before the base class runs, so the name in brackets is the current screen at the
    // moment of the call, not one set by the screen itself.
    log_.push_back(this->name + ".in(" + app().g.mCurrentScreenName + ")");
    Base::screenIn(p);
  }
  void screenOut() override {
    log_.push_back(this->name + ".out(" + app().g.mCurrentScreenName + ")");
    Base::screenOut();
  }

 private:
  std::vector<std::string>& log_;
};

class ShellTest : public ::testing::Test {
 protected:
  // Leaves the boot to the test, so that stored values can be changed between assembling and
  // starting.
  std::unique_ptr<App> makeApp(const std::string& platform = "Android") {
    auto made = std::make_unique<App>(testOptions(dir.path(), platform));
    assemble(*made);
    return made;
  }
  TempDir dir;
};

TEST_F(ShellTest, FirstRunShowsOnboardingThenShowcase) {
  {
    auto a = makeApp();
    a->boot();
    EXPECT_EQ(a->g.mCurrentScreenName, "HowTo");
    EXPECT_TRUE(a->g.mHowToVisited);
    // The box holds all seven keys, each at its default but the one the onboarding set.
    Box box = a->store->open(BoxKind::App, "infoBox");
    // The comparison covers the order of the keys as well as their number. A new setting has to be
    // added here.
    EXPECT_EQ(box.keys(),
              (std::vector<std::string>{"bannerHeight", "wifiOnly", "howToVisited", "rateVisited",
                                        "numberOfExits", "numberOfGamePlaysFromShowcase",
                                        "numberOfGamePlaysFromMyGames"}));
    EXPECT_EQ(box.retrieve("bannerHeight"), Value(50.0));
    EXPECT_EQ(box.retrieve("howToVisited"), Value(true));
    EXPECT_EQ(box.retrieve("wifiOnly"), Value(false));
    EXPECT_EQ(box.retrieve("numberOfExits"), Value(0.0));
  }
  // Reuses the folder of the first app, so the onboarding flag is already set. The platform
  // differs to show that the flag does not depend on it.
  auto again = makeApp("iPhone OS");
  again->boot();
  EXPECT_EQ(again->g.mCurrentScreenName, "Games");  // on every platform
}

TEST_F(ShellTest, StoredFalseIsAValueNotAMissingKey) {
  {
    auto a = makeApp();
    a->boot();
    // Set to the opposite of its default, so the last check can tell a stored value from a default
    // that was filled in again.
    a->g.mWifiOnly = true;
    saveInfoToDisk();
  }
  {
    auto a = makeApp();
    Box box = a->store->open(BoxKind::App, "infoBox");
    // Only this key is changed. A start that took a stored false for a missing key, or that reset
    // the whole box, would fail one of the two checks at the end.
    box.store("howToVisited", false);
    box.save();
  }
  auto a = makeApp();
  a->boot();
  EXPECT_EQ(a->g.mCurrentScreenName, "HowTo");
  EXPECT_TRUE(a->g.mWifiOnly);
}

TEST_F(ShellTest, ValuesOfAnotherTypeAreUsedAsTheyStand) {
  {
    auto a = makeApp();
    Box box = a->store->open(BoxKind::App, "infoBox");
    box.store("howToVisited", std::string("yes"));  // any value but false counts as set
    // The text "19" is read as the number 19, whereas the boolean below cannot be read as a height
    // and gives way to the default of 50.
    box.store("numberOfExits", std::string("19"));
    box.store("bannerHeight", true);  // no number: the default
    box.save();
  }
  auto a = makeApp();
  a->boot();
  EXPECT_EQ(a->g.mCurrentScreenName, "Games");
  EXPECT_EQ(a->g.mNumberOfExits, 19);
  EXPECT_EQ(a->g.mBannerHeight, 50);
}

TEST_F(ShellTest, ChangeScreenSetsNameThenOutThenIn) {
  auto a = makeApp();
  a->boot();
  std::vector<std::string> calls;
  // The recorder takes the place of the screen it derives from, so screen<ScreenSimulator>()
  // returns it from now on. The onboarding screen is not replaced, which is why its own exit is
  // missing from the expected list.
  a->mAppManager->putScreen(std::make_unique<Recording<ScreenSimulator>>(calls));
  a->mAppManager->putScreen(std::make_unique<Recording<ScreenGames>>(calls));
  a->mAppManager->changeScreen(a->mAppManager->screen<ScreenHowTo>(),
                               a->mAppManager->screen<ScreenGames>());
  a->mAppManager->changeScreen(a->mAppManager->screen<ScreenGames>(),
                               a->mAppManager->screen<ScreenSimulator>());
  // Changing from a screen to itself is not skipped: it goes out and comes in again.
  a->mAppManager->changeScreen(a->mAppManager->screen<ScreenSimulator>(),
                               a->mAppManager->screen<ScreenSimulator>());
  // "Games.out(Simulator)" shows the order: the new name is already set when the old screen is
  // told to leave, so a screenOut can ask where the app is going.
  EXPECT_EQ(calls, (std::vector<std::string>{"Games.in(Games)", "Games.out(Simulator)",
                                             "Simulator.in(Simulator)", "Simulator.out(Simulator)",
                                             "Simulator.in(Simulator)"}));
  EXPECT_EQ(a->g.mCurrentScreenName, "Simulator");
}

TEST_F(ShellTest, RefreshScreenRebuildsBrowserThenOpenMenu) {
  auto a = makeApp();
  a->boot();
  std::vector<std::string> calls;
  a->mAppManager->putScreen(std::make_unique<Recording<ScreenGames>>(calls));
  a->mAppManager->putScreen(std::make_unique<Recording<ScreenUser>>(calls));

  // Onboarding current, no menu: nothing.
  a->mAppManager->refreshScreen();
  EXPECT_TRUE(calls.empty());

  // Sets the name by hand because screenIn is called directly here, without changeScreen, which
  // would have set it.
  a->g.mCurrentScreenName = "Games";
  a->mAppManager->screen<ScreenGames>().screenIn();
  a->mAppManager->screen<ScreenUser>().screenIn();
  // Drops the entries of the two calls above, so that only those of refreshScreen remain.
  calls.clear();
  a->mAppManager->refreshScreen();
  // The menu has to come after the browser: built first, it would end up beneath the new showcase.
  EXPECT_EQ(calls, (std::vector<std::string>{"Games.out(Games)", "Games.in(Games)",
                                             "User.out(Games)", "User.in(Games)"}));
  // The menu ends above the rebuilt showcase, and never became the current screen.
  EXPECT_EQ(a->g.mCurrentScreenName, "Games");
  EXPECT_TRUE(a->mAppManager->screen<ScreenUser>().background);
  a->mAppManager->screen<ScreenUser>().screenOut();
  EXPECT_EQ(a->g.mCurrentScreenName, "Games");
}

TEST_F(ShellTest, LayersStackBottomToTop) {
  auto a = makeApp();
  a->boot();
  // Children are listed from bottom to top, so the last holder is drawn above the others and is
  // asked first for touches.
  const auto& layers = a->g.mGlobalHolder->children();
  ASSERT_EQ(layers.size(), 4u);
  EXPECT_EQ(layers[0], a->g.mGameHolder);
  EXPECT_EQ(layers[1], a->g.mUserHolder);
  EXPECT_EQ(layers[2], a->g.mLoadingHolder);
  EXPECT_EQ(layers[3], a->g.mAlertHolder);

  // A touch on a spot covered by the user menu and by an object in the alert layer reaches
  // the alert layer's object first.
  a->mAppManager->screen<ScreenUser>().screenIn();
  showLoading();
  auto top = a->stage->newRect(100, 100, a->g.mAlertHolder);
  top->setPosition(320, 500);
  bool topHit = false;
  // The assignment also serves as the return value, so the listener reports the touch as handled.
  top->addTouchListener([&](TouchEvent&) { return topHit = true; });
  a->input->touch("began", 1, 320, 500);
  EXPECT_TRUE(topHit);
}

TEST_F(ShellTest, LoadingOverlaySwallowsTapsAndHidesOnce) {
  auto a = makeApp();
  a->boot();
  auto button = a->stage->newRect(200, 200, a->g.mGameHolder);
  button->setPosition(320, 568);
  int taps = 0, touches = 0;
  // The comma expression counts the call and then returns true, which marks the event as handled.
  button->addTapListener([&](TapEvent&) { return ++taps, true; });
  button->addTouchListener([&](TouchEvent&) { return ++touches, true; });
  showLoading();
  EXPECT_TRUE(isLoadingShown());
  a->input->touch("began", 1, 320, 568);
  a->loop->step();
  a->input->touch("ended", 1, 320, 568);
  // Both listeners have to stay silent: a touch that is blocked for taps only would still reach
  // the button as a raw touch.
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(touches, 0);
  hideLoading();
  hideLoading();  // a second hide does nothing
  EXPECT_FALSE(isLoadingShown());
  EXPECT_EQ(a->g.mLoadingHolder->numChildren(), 0u);
  // A new touch id starts a fresh gesture. The single tap shows that the blocked one was dropped
  // and not merely delayed.
  a->input->touch("began", 2, 320, 568);
  a->input->touch("ended", 2, 320, 568);
  EXPECT_EQ(taps, 1);
}

// Call it only while the overlay is up, because the phone pointer is dereferenced without a check.
double phoneRotation(App& a) { return a.g.mOrientationPhone->rotation(); }

TEST_F(ShellTest, TurningTheDeviceShowsAndRemovesTheOverlay) {
  auto a = makeApp();
  a->boot();
  EXPECT_FALSE(a->g.mOrientationRect);  // portrait app in portrait: nothing

  // The turn swaps the content's sides and so reaches the overlay through the resize listener, not
  // through a direct call.
  a->stage->rotate();  // now landscape while portrait is forced
  ASSERT_TRUE(a->g.mOrientationRect);
  auto text = std::dynamic_pointer_cast<Text>(a->g.mOrientationText);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "Please put your device to portrait mode");
  // The resize listener builds the rectangle five times the content's size.
  EXPECT_DOUBLE_EQ(a->g.mOrientationRect->width(), 5 * a->stage->contentWidth());
  EXPECT_EQ(a->g.mOrientationRect->parent(), a->g.mAlertHolder);
  ASSERT_TRUE(a->g.mOrientationPhone);
  EXPECT_EQ(phoneRotation(*a), -90);

  a->loop->runFor(280);
  EXPECT_EQ(phoneRotation(*a), -90);  // the turn starts after 300 ms
  // The run covers the rest of the delay and the whole turn: 30 steps of 3 degrees make 90, from
  // -90 to 0. The time left over shows that the phone does not turn further.
  a->loop->runFor(2000);
  EXPECT_EQ(phoneRotation(*a), 0);  // 30 steps of 3 degrees, then it rests

  // Turning while the content stays wrong keeps the one overlay.
  auto rect = a->g.mOrientationRect;
  // One unit wider is still landscape but counts as a resize. Comparing the pointers shows that
  // the existing overlay was kept and not built a second time.
  a->stage->setContentSize(a->stage->contentWidth() + 1, a->stage->contentHeight());
  EXPECT_EQ(a->g.mOrientationRect, rect);

  // Portrait size again: the overlay's handles are cleared as well as its objects, because the
  // next turn uses the handles to tell whether one is up.
  a->stage->setContentSize(640, 1136);
  EXPECT_FALSE(a->g.mOrientationRect);
  EXPECT_FALSE(a->g.mOrientationText);
  EXPECT_FALSE(a->g.mOrientationPhone);
  EXPECT_EQ(a->g.mAlertHolder->numChildren(), 0u);
}

TEST_F(ShellTest, LandscapeWantedTurnsThePhoneToNinety) {
  auto a = makeApp();
  a->boot();
  a->g.mForcedOrientation = "landscape";
  // Called directly, the check builds a rectangle twice the content's width, not five times as the
  // resize listener does.
  checkOrientation();
  ASSERT_TRUE(a->g.mOrientationRect);
  EXPECT_DOUBLE_EQ(a->g.mOrientationRect->width(), 2 * a->stage->contentWidth());
  EXPECT_EQ(std::dynamic_pointer_cast<Text>(a->g.mOrientationText)->text(),
            "Please put your device to landscape mode");
  EXPECT_EQ(phoneRotation(*a), 0);
  a->loop->runFor(2000);
  // For landscape the phone turns from 0 to 90, for portrait from -90 to 0; the starting angle
  // depends on the wanted orientation.
  EXPECT_EQ(phoneRotation(*a), 90);
}

TEST_F(ShellTest, OverlayRemovedBeforeTheTurnCancelsItsTimers) {
  auto a = makeApp();
  a->boot();
  // The count before the turn is the baseline, since the app may run timers of its own; an
  // expected zero would be wrong.
  const std::size_t timersBefore = a->loop->timers().size();
  a->stage->rotate();
  ASSERT_TRUE(a->g.mOrientationPhoneTimer1);
  // 100 ms lie within the 300 ms delay, so the overlay goes while its first timer is still
  // waiting.
  a->loop->runFor(100);
  a->stage->rotate();
  EXPECT_FALSE(a->g.mOrientationRect);
  EXPECT_FALSE(a->g.mOrientationPhoneTimer1);
  EXPECT_EQ(a->loop->timers().size(), timersBefore);
  a->loop->runFor(1000);  // nothing left to tick on a removed phone
}

TEST_F(ShellTest, ScreenSizeIsPortraitWhateverTheTurn) {
  auto a = makeApp();
  a->boot();
  // Read before the turn and compared after it. The final check that the width is below the height
  // rules out two values that stay equal but are landscape.
  const double w = getCurrentScreenWidth(), h = getCurrentScreenHeight();
  a->stage->rotate();
  EXPECT_EQ(getCurrentScreenWidth(), w);
  EXPECT_EQ(getCurrentScreenHeight(), h);
  EXPECT_LT(w, h);
}

using Listener = loopback::TcpListener;
using loopback::unusedPort;

class NetworkTest : public ShellTest {
 protected:
  // Unlike makeApp it boots the app as well. The probe's host and port come from the settings and
  // the connection type from the profile, so both have to be filled in before the app is made. An
  // empty dataDir means the fixture's folder.
  std::unique_ptr<App> makeNetApp(int port, Connection c, const std::string& dataDir = "") {
    AppOptions o = testOptions(dataDir.empty() ? dir.path() : dataDir);
    std::string err;
    EXPECT_TRUE(o.settings.loadText(
        R"({"reachabilityHost": "127.0.0.1", "reachabilityPort": )" + std::to_string(port) + "}",
        "test", err))
        << err;
    o.profile.connection = c;
    auto a = std::make_unique<App>(std::move(o));
    assemble(*a);
    a->boot();
    return a;
  }
  // Lives as long as the fixture, so its port keeps accepting connections during the whole test.
  Listener listener;
};

TEST_F(NetworkTest, PassesFailsByProbeAndConnection) {
  struct Case {
    const char* what;
    bool open;
    Connection connection;
    bool wifiOnly;
    bool expected;
  };
  // The rows separate the conditions. In the third and fourth the host would answer, yet the
  // result is false because of the connection; in the last the connection is fine and only the
  // probe fails.
  const Case cases[] = {
      {"wifi, host answers", true, Connection::Wifi, true, true},
      {"mobile data allowed", true, Connection::Mobile, false, true},
      {"mobile data while Wi-Fi only", true, Connection::Mobile, true, false},
      {"no connection", true, Connection::None, false, false},
      {"closed port", false, Connection::Wifi, false, false},
  };
  for (const Case& c : cases) {
    TempDir caseDir;
    auto a = makeNetApp(c.open ? listener.port() : unusedPort(), c.connection, caseDir.path());
    a->g.mWifiOnly = c.wifiOnly;
    saveInfoToDisk();  // the test reads the stored flag
    EXPECT_EQ(testNetworkConnection(), c.expected) << c.what;
  }
}

TEST_F(NetworkTest, DisableWifiOnlyClearsSavesAndRefreshes) {
  auto a = makeNetApp(listener.port(), Connection::Mobile);
  a->g.mWifiOnly = true;
  saveInfoToDisk();
  std::vector<std::string> calls;
  a->mAppManager->putScreen(std::make_unique<Recording<ScreenGames>>(calls));
  // The refresh would do nothing while the onboarding is current, so the showcase is made current
  // by hand.
  a->g.mCurrentScreenName = "Games";

  ASSERT_FALSE(testNetworkConnection());
  showNoConnectionAlert();
  const Alert* al = a->alerts->open();
  ASSERT_TRUE(al);
  EXPECT_EQ(al->title, "No internet connection!");
  EXPECT_EQ(al->message, "Please check your internet connection");
  EXPECT_EQ(al->buttons, (std::vector<std::string>{"OK", "Disable Wi-Fi Only"}));

  // The second button has three effects checked below: the flag in memory, the flag in the box,
  // and a rebuilt showcase. The probe, which failed a moment ago on the same mobile connection,
  // then passes.
  ASSERT_TRUE(a->alerts->press(2));
  EXPECT_FALSE(a->g.mWifiOnly);
  EXPECT_EQ(calls, (std::vector<std::string>{"Games.out(Games)", "Games.in(Games)"}));
  EXPECT_EQ(a->store->open(BoxKind::App, "infoBox").retrieve("wifiOnly"), Value(false));
  EXPECT_TRUE(testNetworkConnection());

  // "OK" changes nothing.
  a->g.mWifiOnly = true;
  saveInfoToDisk();
  showNoConnectionAlert();
  calls.clear();
  a->alerts->press(1);
  EXPECT_TRUE(a->g.mWifiOnly);
  EXPECT_TRUE(calls.empty());
}

TEST_F(ShellTest, RatePromptOnEveryTenthExitUntilRated) {
  auto a = makeApp();
  a->boot();
  // Counts the prompts over a number of exits and answers each with "Remind Me Later", which has
  // to leave the prompt active. The exit counter goes on between calls.
  auto exitAndCountPrompts = [&](int exits) {
    int prompts = 0;
    for (int i = 0; i < exits; ++i) {
      countExitAndPromptRate();
      if (const Alert* al = a->alerts->open()) {
        EXPECT_EQ(al->title, "You're becoming a Vorstel Master");
        EXPECT_EQ(al->message,
                  "Would you like to rate us and leave some comments to make us better?");
        EXPECT_EQ(al->buttons,
                  (std::vector<std::string>{"Remind Me Later", "Never Ask Again", "Rate It Now"}));
        EXPECT_EQ(std::fmod(a->g.mNumberOfExits, 10), 0);
        ++prompts;
        // Also needed for the count: an alert left open would be found again on the next exit and
        // counted twice.
        a->alerts->press(1);  // "Remind Me Later"
      }
    }
    return prompts;
  };
  EXPECT_EQ(exitAndCountPrompts(9), 0);
  // 9 and 21 make 30 exits in all, and the counter stands at a multiple of ten three times.
  EXPECT_EQ(exitAndCountPrompts(21), 3);  // the 10th, 20th and 30th
  EXPECT_FALSE(a->g.mRateVisited);

  // Exits 31 to 40, without answering in between, so the alert of the 40th is still open for the
  // press below.
  for (int i = 0; i < 10; ++i) countExitAndPromptRate();
  ASSERT_TRUE(a->alerts->open());
  a->alerts->press(2);  // "Never Ask Again"
  EXPECT_TRUE(a->g.mRateVisited);
  EXPECT_EQ(a->store->open(BoxKind::App, "infoBox").retrieve("rateVisited"), Value(true));
  // Exits 41 to 70 would have prompted at 50, 60 and 70; the stored answer suppresses all three.
  EXPECT_EQ(exitAndCountPrompts(30), 0);
}

TEST_F(ShellTest, RateItNowOpensTheStoreAndMarksRated) {
  auto a = makeApp();
  a->boot();
  // One short of ten, so a single exit brings up the prompt.
  a->g.mNumberOfExits = 9;
  countExitAndPromptRate();
  ASSERT_TRUE(a->alerts->press(3));
  EXPECT_TRUE(a->g.mRateVisited);
  ASSERT_EQ(a->popups->calls().size(), 1u);
  EXPECT_EQ(a->popups->calls()[0].name, "appStore");
  EXPECT_EQ(a->popups->calls()[0].options.at("androidAppPackageName"),
            "com.kelvaro.vorstelsimulator");
  EXPECT_EQ(a->store->open(BoxKind::App, "infoBox").retrieve("rateVisited"), Value(true));
}

TEST_F(ShellTest, LoginSecretsNeverInTheClear) {
  const std::string token = "tok-9f8e7d6c5b4a", secret = "sec-1a2b3c4d5e6f";
  {
    auto a = makeApp();
    a->boot();
    a->g.mAccessToken = token;
    a->g.mAccessTokenSecret = secret;
    a->g.mEMail = "player@example.com";
    saveLoginToDisk();
  }
  auto a = makeApp();
  a->boot();
  loadLoginFromDisk();
  // The round trip is checked first: if the values had not been stored at all, finding no trace of
  // them in the files would mean nothing.
  EXPECT_EQ(a->g.mAccessToken, token);
  EXPECT_EQ(a->g.mAccessTokenSecret, secret);
  EXPECT_FALSE(test::anyFileContains(dir.path(), token));
  EXPECT_FALSE(test::anyFileContains(dir.path(), secret));
  for (const auto& line : a->log.captured()) {
    EXPECT_EQ(line.find(token), std::string::npos);
    EXPECT_EQ(line.find(secret), std::string::npos);
  }
}

TEST_F(ShellTest, DamagedBoxDatabaseIsReportedAndLeftAlone) {
  {
    auto a = makeApp();
    a->boot();
  }
  // Find the database file and damage it.
  std::string db;
  // Looks only at the top level of the folder and keeps the last regular file found, so the
  // database has to be the only one there.
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    if (e.is_regular_file()) db = e.path().string();
  ASSERT_FALSE(db.empty());
  const std::string garbage(4096, '\x5a');
  // Truncating first leaves exactly the garbage in the file, which allows the exact comparison at
  // the end.
  std::ofstream(db, std::ios::binary | std::ios::trunc) << garbage;

  auto a = makeApp();
  a->boot();
  EXPECT_TRUE(a->store->damaged());
  EXPECT_EQ(a->g.mCurrentScreenName, "HowTo");  // defaults
  EXPECT_TRUE(a->log.contains(db));
  std::ifstream in(db, std::ios::binary);
  std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The damaged file is neither repaired nor replaced, although the app booted on its defaults and
  // went through its usual start.
  EXPECT_EQ(after, garbage);
}

TEST(Helpers, SplitAtTheLiteralSeparator) {
  struct Case {
    std::string text, sep;
    std::vector<std::string> pieces;
  };
  // The number of pieces is the number of separators plus one, and empty pieces are kept. "a/b/"
  // has two separators and gives three pieces, the last one empty; an empty text gives one empty
  // piece, not none.
  const Case cases[] = {
      {"/Folder/file.png", "/", {"", "Folder", "file.png"}},
      {"a/b/", "/", {"a", "b", ""}},
      {"", "/", {""}},
      {"a//b", "/", {"a", "", "b"}},
      {"no match", "/", {"no match"}},
      {"320x480", "x", {"320", "480"}},
      {"sheet.png 64 64", " ", {"sheet.png", "64", "64"}},
      {"a, b, c", ", ", {"a", "b", "c"}},
      // A dot is a dot: "xpng" is not cut.
      {"mapng.png", ".png", {"mapng", ""}},
      {"TrendingGames/Space/icon96x96.png", "TrendingGames/", {"", "Space/icon96x96.png"}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitString(c.text, c.sep), c.pieces) << c.text;
}

TEST_F(ShellTest, FontNamesFallBackToTheSystemFont) {
  auto a = makeApp();
  a->boot();
  EXPECT_EQ(getFontName("Roboto-Regular"), "Roboto-Regular");
  // This font is not among the available ones, so the system font's name comes back instead of an
  // empty or unknown name.
  EXPECT_EQ(getFontName("SFUIText-Light"), a->stage->fonts().systemFont());
  std::map<std::string, int> three{{"a", 1}, {"b", 2}, {"c", 3}};
  EXPECT_EQ(tablelength(three), 3u);
}

TEST_F(ShellTest, InterfaceSheetsAreBuilt) {
  auto a = makeApp();
  a->boot();
  EXPECT_EQ(a->spriteSheets.size(), 12u);
  const auto& buttons = a->spriteSets.at("buttonsSS");
  ASSERT_EQ(buttons.size(), 7u);
  for (const auto& s : buttons) {
    EXPECT_EQ(s.count, 1);
    EXPECT_EQ(s.loopCount, 1);
  }
  const auto& loading = a->spriteSets.at("loadingSS");
  ASSERT_EQ(loading.size(), 1u);
  EXPECT_EQ(loading[0].name, "loading");
  EXPECT_EQ(loading[0].count, 10);
  EXPECT_EQ(loading[0].time, 500);
  EXPECT_EQ(loading[0].loopCount, 0);
  // "myGamesActive" shows frame 14 of the tab sheet.
  auto sprite =
      a->stage->newSprite(a->spriteSheets.at("tabButtonSS"), a->spriteSets.at("tabButtonSS"));
  // The sequence has to be selected before the frame is read, since the sheet frame depends on it.
  ASSERT_TRUE(sprite->setSequence("myGamesActive"));
  EXPECT_EQ(sprite->currentSheetFrame(), 14);
  // The key and the file name differ by one letter: "tabButtonSS" belongs to tabButtonsSS.png, so
  // a path cannot be derived from its key.
  EXPECT_EQ(a->spriteSheets.at("tabButtonSS")->path, a->resourcePath("ui/tabButtonsSS.png"));
  // Takes the last two characters; a key shorter than two would make substr throw.
  for (const auto& [key, sheet] : a->spriteSheets) EXPECT_EQ(key.substr(key.size() - 2), "SS");
}

}  // namespace
}  // namespace vs

namespace vs {
namespace {

TEST_F(ShellTest, AlertStaysAboveEverythingAndFollowsTheTurn) {
  auto a = makeApp();
  a->boot();
  // Fills the whole portrait content in the highest of the app's own layers. The touch at 10, 10
  // would hit it if the alert did not lie above that layer too.
  auto button = a->stage->newRect(640, 1136, a->g.mAlertHolder);
  button->setPosition(320, 568);
  int touches = 0;
  button->addTouchListener([&](TouchEvent&) { return ++touches, true; });
  int pressed = 0;
  a->alerts->showAlert("T", "M", {"A", "B"}, [&](const AlertEvent& e) { pressed = e.index; });
  a->input->touch("began", 1, 10, 10);
  a->input->touch("ended", 1, 10, 10);
  EXPECT_EQ(touches, 0);  // the alert's layer takes every touch
  a->stage->rotate();
  ASSERT_GT(a->stage->nativeLayer()->numChildren(), 0u);
  // The open alert is drawn for the turned content: its dim layer spans the new width.
  Bounds b = a->stage->nativeLayer()->contentBounds();
  // One unit of tolerance for rounding. A layer still drawn for portrait would be far narrower
  // than the turned content.
  EXPECT_GE(b.xMax - b.xMin, a->stage->contentWidth() - 1);
  // The redrawn alert is still the same one: it accepts its second button and calls the handler
  // given before the turn.
  EXPECT_TRUE(a->alerts->press(2));
  EXPECT_EQ(pressed, 2);
  EXPECT_FALSE(a->alerts->press(1));  // nothing open any more
}

}  // namespace
}  // namespace vs
