/*
 * Drives the first-run onboarding with simulated touches on the virtual clock and checks its page
 * layout, dots, exits and cloud login. A test usually starts with onboarding(), which boots a new
 * app and swaps in browsers that count their entries, then taps or drags and lets the clock run.
 * Results are read back from the app itself: the current screen's name, recorded notification
 * calls, the console log, alerts and stored boxes. Delays pass only as the loop steps, so the
 * place of a check before or after run() tells a pending action from a finished one.
 */
#include "browsers/ScreenGames.h"
#include "browsers/ScreenSimulator.h"
#include "screens/ScreenFixture.h"
#include "screens/ScreenHowTo.h"
#include "shell/helperFunctions.h"
#include "support/CloudStandIn.h"

namespace vs {
namespace {

using test::Counting;

// The two raw pointers are borrowed: the app manager owns the counting browsers, and the next
// boot() destroys them with the old app. Calling onboarding() again in a loop renews both pointers
// and starts their counts at zero.
class ScreenHowToTest : public test::ScreenFixture {
 protected:
  // Boots to the onboarding with counting browsers behind it.
  ScreenHowTo& onboarding(const std::string& platform = "Android", bool signedIn = false,
                          double pixelWidth = 640, double pixelHeight = 1136) {
    boot(platform, "", Connection::Wifi, pixelWidth, pixelHeight);
    // The browsers are replaced after boot, while the onboarding is the current screen, so neither
    // has been entered yet and a later count of 1 means exactly one switch.
    auto games = std::make_unique<Counting<ScreenGames>>();
    auto simulator = std::make_unique<Counting<ScreenSimulator>>();
    gamesScreen = games.get();
    simulatorScreen = simulator.get();
    a->mAppManager->putScreen(std::move(games));
    a->mAppManager->putScreen(std::move(simulator));
    // Boot has already built the onboarding signed out. Whether the connect button exists is
    // settled on entry, so the screen is left, given its tokens and entered again; setting the
    // tokens alone would leave the old button standing.
    if (signedIn) {
      a->mAppManager->screen<ScreenHowTo>().screenOut();
      a->g.mAccessToken = "token";
      a->g.mAccessTokenSecret = "secret";
      a->mAppManager->screen<ScreenHowTo>().screenIn();
    }
    return a->mAppManager->screen<ScreenHowTo>();
  }
  // Collects the delay of each "schedule" call in the order made and passes over other
  // notification calls, so comparing the whole vector also proves that nothing was scheduled
  // twice.
  std::vector<double> reminders() {
    std::vector<double> seconds;
    for (const auto& c : a->mNotifications->calls())
      if (c.name == "schedule") seconds.push_back(c.args["secondsAhead"].get<double>());
    return seconds;
  }
  double W() { return getCurrentScreenWidth(); }
  double H() { return getCurrentScreenHeight(); }
  // The expected centres of the two buttons, measured up from the bottom edge. On a 1136 high
  // screen Skip is at 1136 - 220 + 37.5 = 953.5 and Connect at 1136 - 125 + 37.5 = 1048.5. The
  // layout test holds the buttons to these same points.
  Point skipAt() { return {W() / 2, H() - 220 + 37.5}; }
  Point connectAt() { return {W() / 2, H() - 125 + 37.5}; }

  Counting<ScreenGames>* gamesScreen = nullptr;
  Counting<ScreenSimulator>* simulatorScreen = nullptr;
};

TEST_F(ScreenHowToTest, BuildsThePagesInTheirPlacesAndOrder) {
  for (const std::string platform : {"Android", "iPhone OS"}) {
    SCOPED_TRACE(platform);
    ScreenHowTo& h = onboarding(platform);
    // The scroll view ends where the Skip area begins: 1136 - 220 = 916. The image and text
    // positions below are all derived from this height. The scroll width of 2560 is four pages of
    // 640.
    const double v = H() - 220;
    ASSERT_TRUE(h.scrollView);
    EXPECT_EQ(h.scrollView->options().scrollWidth, 2560);
    EXPECT_EQ(h.scrollView->options().height, v);
    EXPECT_TRUE(h.scrollView->options().verticalScrollDisabled);
    EXPECT_FALSE(h.scrollView->options().isBounceEnabled);
    // The layer's order from the bottom.
    const GroupPtr& layer = a->g.mGameHolder;
    // value() throws when an object is not in the layer, so a missing object fails the test
    // instead of comparing as some index.
    auto at = [&](const DisplayObjectPtr& o) { return layer->indexOf(*o).value(); };
    EXPECT_LT(at(h.connectToDropboxButton), at(h.skipButton));
    EXPECT_LT(at(h.skipButton), at(h.scrollViewBackground));
    EXPECT_LT(at(h.scrollViewBackground), at(h.scrollView->view()));
    EXPECT_LT(at(h.scrollView->view()), at(h.scrollViewBackIcon));
    EXPECT_LT(at(h.scrollViewBackIcon), at(h.howTo1CircleBack));
    EXPECT_LT(at(h.howTo4CircleBack), at(h.howTo1Circle));
    EXPECT_EQ(h.scrollViewBackIcon->alpha(), 0.1);
    EXPECT_EQ(h.connectToDropboxButton->y(), connectAt().y);
    EXPECT_EQ(h.skipButton->y(), skipAt().y);

    const std::vector<std::vector<std::string>> lines = {
        {"On your computer, go to :", "https://vt.example.com", "download & install",
         "VT Desktop App"},
        {"Connect your Dropbox account to", "VT Desktop App", "&", "VT Mobile App"},
        {"Complete tutorial games", "&", "Create your own games",
         "without writing any line of code"},
        {"Play your games in VT Mobile App", "Share them with friends & the world",
         platform == "Android" ? "Publish them in Google Play!"
                               : "Publish them in the App Store!"}};
    // Offsets of each image's bottom edge from v - 150. With v = 916 the first image must end at
    // 784 and the last at 768.
    const double bottoms[4] = {18, 12, 12, 2};
    const SpritePtr images[4] = {h.howTo1Image, h.howTo2Image, h.howTo3Image, h.howTo4Image};
    for (int p = 0; p < 4; ++p) {
      // Pages lie side by side in the scrolled content, so their centres are odd multiples of half
      // a screen: 320, 960, 1600 and 2240 at width 640.
      const double cx = (2 * p + 1) * W() / 2;
      ASSERT_TRUE(images[p]);
      EXPECT_EQ(images[p]->x(), cx);
      EXPECT_EQ(images[p]->y() + images[p]->height() / 2, v - 150 + bottoms[p]);
      ASSERT_EQ(h.howToTexts[p].size(), lines[p].size());
      // The last page's text block starts lower than the others. With v = 916 the first three
      // start at (916 - 580) / 2 + 20 = 188 and the last at 218; lines follow 60 apart, which puts
      // a fourth line on page one at 368.
      const double top = p < 3 ? (v - 580) / 2 + 20 : (v - 520) / 2 + 20;
      for (std::size_t i = 0; i < lines[p].size(); ++i) {
        EXPECT_EQ(h.howToTexts[p][i]->text(), lines[p][i]);
        EXPECT_EQ(h.howToTexts[p][i]->x(), cx);
        EXPECT_EQ(h.howToTexts[p][i]->y(), top + 60.0 * i);
        EXPECT_EQ(h.howToTexts[p][i]->parent(), h.scrollView->content());
      }
    }
    EXPECT_EQ(h.currentPage(), 1);
  }
}

// The page changes when the content is half a page past the previous one, and the exact half
// counts as the next page: -319.5 is still page 1 while -320 is page 2. The same holds at -960 and
// -1600. The closing -100 checks that the dots also go back.
TEST_F(ScreenHowToTest, DotsFollowThePageThresholds) {
  ScreenHowTo& h = onboarding();
  struct Case {
    double x;
    int page;
  } cases[] = {{0, 1},     {-319.5, 1}, {-320, 2},  {-959.5, 2}, {-960, 3},
               {-1599, 3}, {-1600, 4},  {-1920, 4}, {-100, 1}};
  for (const auto& c : cases) {
    h.setCircles(c.x);
    EXPECT_EQ(h.currentPage(), c.page) << c.x;
  }
}

TEST_F(ScreenHowToTest, DraggingMovesTheDotsAtOnceAndStopsAtTheLastPage) {
  ScreenHowTo& h = onboarding();
  // The 200 ms rest before lifting lets the finger's speed die away, so the content stays where it
  // was dragged and the offsets of successive drags add up.
  drag(600, 400, 100, 400, 10, 200);  // -500: page 2, seen while moving
  EXPECT_EQ(h.currentPage(), 2);
  drag(600, 400, 0, 400, 10, 200);  // -1100: page 3
  EXPECT_EQ(h.currentPage(), 3);
  // This drag asks for another -2600, far past the end. The limit is the screen width less the
  // content width, 640 - 2560 = -1920.
  drag(600, 400, -2000, 400, 10, 200);
  EXPECT_EQ(h.scrollView->contentX(), -1920);  // 2560 wide and no further
  EXPECT_EQ(h.currentPage(), 4);
}

TEST_F(ScreenHowToTest, AllFourPagesReachableOnATabletAndTheLastDotLights) {
  // A width of 768 also makes the fixture report a tablet model. Pages are then 768 wide, so the
  // last one rests at -2304 rather than -1920.
  ScreenHowTo& h = onboarding("iPhone OS", false, 768, 1024);
  EXPECT_EQ(W(), 768);
  drag(700, 300, -3000, 300, 10, 200);
  EXPECT_EQ(h.scrollView->contentX(), -3 * 768.0);
  EXPECT_EQ(h.currentPage(), 4);
  EXPECT_TRUE(h.howTo4Circle->isVisible());
  EXPECT_FALSE(h.howTo3Circle->isVisible());
}

TEST_F(ScreenHowToTest, AfterAFlingTheDotsCatchUpOneSecondLater) {
  ScreenHowTo& h = onboarding();
  // Five moves of 20 end at -100, short of the -320 threshold, and without a rest the release
  // keeps its speed. The dots are not updated during the glide: at 900 ms the content is already
  // on page 2 but the dot is not, and by 1050 ms it has caught up.
  drag(600, 400, 500, 400, 5);  // a quick release at -100: the content glides on
  EXPECT_EQ(h.currentPage(), 1);
  run(900);
  EXPECT_LT(h.scrollView->contentX(), -320);
  EXPECT_GT(h.scrollView->contentX(), -960);
  EXPECT_EQ(h.currentPage(), 1);  // not yet
  run(150);
  EXPECT_EQ(h.currentPage(), 2);
}

TEST_F(ScreenHowToTest, LeftScreenKeepsNoTimerRunning) {
  ScreenHowTo& h = onboarding("iPhone OS");
  // Timers are compared with the count before the drag, since the app may hold some of its own.
  // Leaving the screen must bring the count back to exactly that number.
  const auto idle = a->loop->timers().size();
  drag(600, 400, 300, 400, 3);
  EXPECT_GT(a->loop->timers().size(), idle);
  a->mAppManager->changeScreen(h, a->mAppManager->screen<ScreenSimulator>());
  EXPECT_EQ(a->loop->timers().size(), idle);
  // Back again before the old second would have passed: the dots stay as the new screen set
  // them.
  a->mAppManager->changeScreen(a->mAppManager->screen<ScreenSimulator>(), h);
  // -700 is page 2. A timer surviving from the first visit would fall due within the 1200 ms and
  // could set the dots again from the scroll position.
  h.setCircles(-700);
  run(1200);
  EXPECT_EQ(h.currentPage(), 2);
}

TEST_F(ScreenHowToTest, SkipSchedulesADayAheadAndSwitchesOnceAfter100ms) {
  struct Case {
    const char* platform;
    const char* target;
  } cases[] = {{"Android", "Games"}, {"iPhone OS", "Simulator"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.platform);
    onboarding(c.platform);
    tap(skipAt().x, skipAt().y);
    // The second tap takes two frames, about 33 ms, so it lands inside the 100 ms delay. It must
    // neither schedule a second reminder nor start a second switch.
    tap(skipAt().x, skipAt().y);  // a second press within the delay
    EXPECT_EQ(a->g.mCurrentScreenName, "HowTo");
    EXPECT_EQ(reminders(), std::vector<double>{86400});
    run(110);
    EXPECT_EQ(a->g.mCurrentScreenName, c.target);
    // Adding both counters catches an entry into the wrong browser as well as a repeated one. The
    // further 500 ms gives a duplicate switch time to show itself.
    EXPECT_EQ(gamesScreen->ins + simulatorScreen->ins, 1);
    run(500);
    EXPECT_EQ(gamesScreen->ins + simulatorScreen->ins, 1);
    EXPECT_EQ(a->mAppManager->screen<ScreenHowTo>().skipButton, nullptr);
    const auto& n = a->mNotifications->scheduled().back().options;
    EXPECT_EQ(n.alert, "Connect your Dropbox account and start developing awesome games!");
    EXPECT_EQ(n.badge, 0);
    EXPECT_EQ(n.sound, "alarm.caf");
    EXPECT_EQ(n.custom, (nlohmann::json{{"foo", "dropboxConnect"}}));
  }
}

// Unlike Skip, this exit has no delay, so the new screen is checked with no run() in between. Its
// reminder comes after 60 seconds instead of 86400.
TEST_F(ScreenHowToTest, LastPageTapSchedulesAMinuteAheadAndSwitchesAtOnce) {
  ScreenHowTo& h = onboarding("iPhone OS");
  // At -1920 the last image's centre, 2240 in the content, falls at 320 on the screen, which is
  // the W() / 2 tapped below.
  h.scrollView->scrollToPosition(-1920, 0);
  const double y = h.howTo4Image->y();
  tap(W() / 2, y);
  EXPECT_EQ(a->g.mCurrentScreenName, "Simulator");
  EXPECT_EQ(reminders(), std::vector<double>{60});
  EXPECT_EQ(simulatorScreen->ins, 1);
}

// Once Skip is pressed its exit is the only one that counts. A tap on the last page within the
// delay must not switch early or add a 60 second reminder beside the day-long one.
TEST_F(ScreenHowToTest, LastPageTapWhileSkipIsPendingDoesNothing) {
  ScreenHowTo& h = onboarding();
  tap(skipAt().x, skipAt().y);
  h.scrollView->scrollToPosition(-1920, 0);
  tap(W() / 2, h.howTo4Image->y());
  EXPECT_EQ(a->g.mCurrentScreenName, "HowTo");
  run(110);
  EXPECT_EQ(gamesScreen->ins, 1);
  EXPECT_EQ(reminders(), std::vector<double>{86400});
}

// The reminder asks the player to connect an account, so with tokens present Skip switches without
// scheduling it. Skip also keeps its usual place though the button below it is absent.
TEST_F(ScreenHowToTest, SignedInThereIsNoConnectButtonAndNoReminder) {
  ScreenHowTo& h = onboarding("Android", /*signedIn=*/true);
  EXPECT_EQ(h.connectToDropboxButton, nullptr);
  ASSERT_TRUE(h.skipButton);
  EXPECT_EQ(h.skipButton->y(), skipAt().y);
  tap(skipAt().x, skipAt().y);
  run(110);
  EXPECT_EQ(a->g.mCurrentScreenName, "Games");
  EXPECT_TRUE(reminders().empty());
}

TEST_F(ScreenHowToTest, ATouchThatBeganElsewhereDoesNotPressSkip) {
  ScreenHowTo& h = onboarding();
  touch("began", W() / 2, 1100);  // below both buttons: nothing takes it
  touch("moved", skipAt().x, skipAt().y);
  touch("ended", skipAt().x, skipAt().y);
  run(200);
  EXPECT_EQ(a->g.mCurrentScreenName, "HowTo");
  // Pressed and released elsewhere it still acts: the button holds the touch.
  touch("began", skipAt().x, skipAt().y);
  EXPECT_EQ(h.skipButton->sequence(), "skipPressed");
  touch("ended", 10, 10);
  run(110);
  EXPECT_EQ(a->g.mCurrentScreenName, "Games");
}

TEST_F(ScreenHowToTest, ConnectStartsTheLoginOrShowsTheNetworkAlert) {
  ScreenHowTo& h = onboarding();
  (void)h;
  // No cloud is configured here: the client refuses to start, and still gives its auth string.
  tap(connectAt().x, connectAt().y);
  EXPECT_EQ(a->g.mDropboxRequestFrom, "howTo");
  EXPECT_EQ(logCount("Cloud login not started"), 1);
  EXPECT_EQ(a->g.mAuthString, a->mDropbox->authQuery());
  EXPECT_EQ(a->alerts->open(), nullptr);

  // This boot replaces the whole app, so h must not be used from here on, and the log count starts
  // again from nothing. With no connection the tap ends in the alert before the login is tried.
  boot("Android", "", Connection::None);
  tap(connectAt().x, connectAt().y);
  EXPECT_EQ(logCount("Cloud login not started"), 0);
  ASSERT_TRUE(a->alerts->open());
  EXPECT_EQ(a->alerts->open()->title, "No internet connection!");
  EXPECT_EQ(a->alerts->open()->buttons, (std::vector<std::string>{"OK", "Disable Wi-Fi Only"}));
}

// A login from the onboarding against the cloud stand-in: the return takes the connect button
// away, closes the page and its bar, and the onboarding's listener stores the account.
TEST_F(ScreenHowToTest, ALoginFromTheOnboardingEndsInItsAccountListener) {
  loopback::CloudStandIn cloud;
  ASSERT_TRUE(cloud.ok());
  boot("iPhone OS", cloudSettings(cloud.url(""), loopback::CloudStandIn::kConsumerKey,
                                  loopback::CloudStandIn::kConsumerSecret));
  ScreenHowTo& h = a->mAppManager->screen<ScreenHowTo>();
  ASSERT_TRUE(h.connectToDropboxButton);
  tap(connectAt().x, connectAt().y);
  EXPECT_EQ(a->g.mDropboxRequestFrom, "howTo");
  // The login advances only while the loop steps. The first wait ends when the page's close button
  // appears, the second when the account's name has arrived.
  ASSERT_TRUE(
      loopback::stepUntil(*a->loop, [&] { return h.topNavigationBarCloseButton != nullptr; }));
  EXPECT_TRUE(a->webPopup->isOpen());
  ASSERT_TRUE(loopback::stepUntil(*a->loop, [&] { return !a->g.mUserName.empty(); }));
  EXPECT_EQ(a->g.mUserName, "Ada Lovelace");
  EXPECT_EQ(a->g.mAccessToken, loopback::CloudStandIn::kAccessToken);
  EXPECT_EQ(h.connectToDropboxButton, nullptr);
  EXPECT_TRUE(h.skipButton);
  EXPECT_FALSE(a->webPopup->isOpen());
  EXPECT_EQ(h.topNavigationBar, nullptr);
  EXPECT_EQ(logCount("Network error!"), 0);
}

TEST_F(ScreenHowToTest, EveryEntrySetsVisitedAndTheBannerFollowsOnAndroid) {
  ScreenHowTo& h = onboarding();
  EXPECT_TRUE(a->mAdNetworks->stateJson()["banner"].is_null());
  a->mAppManager->changeScreen(h, a->mAppManager->screen<ScreenGames>());
  EXPECT_FALSE(a->mAdNetworks->stateJson()["banner"].is_null());
  // Boot's own entry has already set the flag, so it is cleared by hand to show that coming back
  // sets it again.
  a->g.mHowToVisited = false;
  a->mAppManager->changeScreen(a->mAppManager->screen<ScreenGames>(), h);
  EXPECT_TRUE(a->g.mHowToVisited);
  EXPECT_EQ(a->store->open(BoxKind::App, "infoBox").retrieve("howToVisited"), Value(true));
}

}  // namespace
}  // namespace vs
