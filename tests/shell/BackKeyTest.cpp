/*
 * Sends back keys to a booted app and checks what each one does: closes an open menu, bar or
 * sheet, leaves a running game, is swallowed, or is left to the platform. The tests boot through
 * onShowcase, open things with the fixture's helpers, then send a key and read the result, where
 * true means that the key was consumed. Slides and game starts go on only as run lets time pass,
 * so the checks before and after a run see different stages of one closing. The browsers count
 * their entries, which shows whether leaving a game enters one of them exactly once.
 */
#include <sstream>

#include "app/GameSteps.h"
#include "browsers/ScreenGames.h"
#include "browsers/ScreenSimulator.h"
#include "runtime/play/GameManager.h"
#include "runtime/play/ScreenSimulatorGame.h"
#include "screens/ScreenFixture.h"
#include "screens/ScreenHowTo.h"
#include "screens/ScreenUser.h"
#include "shell/BackKey.h"
#include "shell/helperFunctions.h"

namespace vs {
namespace {

using test::Counting;

class BackKeyTest : public test::ScreenFixture {
 protected:
  // Boots onto the showcase with counting browsers.
  App& onShowcase(const std::string& platform = "Android", const std::string& settings = "") {
    boot(platform, settings);
    auto games = std::make_unique<Counting<ScreenGames>>();
    auto simulator = std::make_unique<Counting<ScreenSimulator>>();
    // The raw pointers are taken before the moves below, which leave both unique_ptrs empty.
    gamesScreen = games.get();
    simulatorScreen = simulator.get();
    // The counting screens go in before the change of screen, so that the browser entered here is
    // already the one the tests look at.
    a->mAppManager->putScreen(std::move(games));
    a->mAppManager->putScreen(std::move(simulator));
    a->mAppManager->changeScreen(a->mAppManager->screen<ScreenHowTo>(),
                                 a->mAppManager->screen<ScreenGames>());
    return *a;
  }
  // Launches a one-screen portrait game as `browser` would, and waits for its first screen
  // (with the exit button) unless told not to.
  void inGame(ScreenModule& browser, bool waitForScreen = true) {
    const std::string folder = dir->file("src/Walk");
    dir->put("src/Walk/files.xml",
             "<files projectFileName=\"walk.xml\"><gameInfo gameName=\"Walk\"/>"
             "<fileList projectFileName=\"walk.xml\"><file name=\"walk.xml\"/></fileList>"
             "</files>");
    dir->put("src/Walk/walk.xml",
             "<Project name=\"Walk\" initialScreenName=\"Start\" isLandscape=\"false\" "
             "gravityX=\"0\" gravityY=\"0\"><SoundList><Sound name=\"beep.wav\"/></SoundList>"
             "<VariableList/><ScreenList><Screen name=\"Start\" "
             "boundedGameObjectName=\"None\"><ScreenElementList/><ScreenECAList/></Screen>"
             "</ScreenList></Project>");
    dir->put("src/Walk/beep.wav", "RIFF and some bytes");
    // The step reads the folder, then an optional word naming the launcher. A launch from the
    // showcase gives "<folder> showcase", one from the other browser the folder alone.
    std::istringstream args(
        folder + (&browser == a->mAppManager->findScreen<ScreenGames>() ? " showcase" : ""));
    // A failed ASSERT in a helper returns from the helper only; the calling test runs on, so look
    // at the first failure.
    ASSERT_TRUE(runLaunchStep(*a, args));
    ASSERT_EQ(a->g.mCurrentScreenName, "SimulatorGame");
    if (waitForScreen) run(1100);
    // Checks both ways: after the wait the exit button must exist, and without the wait it must
    // not exist yet, or the waiting cases would test nothing.
    ASSERT_EQ(a->g.mExitButton != nullptr, waitForScreen);
  }
  // An open pop-up menu of a browser: its dim layer and its sheet.
  template <typename Browser>
  void openPopUpMenu(Browser& b) {
    // The two groups alone make the sheet count as open for the back key; the sheet's contents are
    // not needed.
    b.nativeBackground = a->stage->newGroup(a->g.mGameHolder);
    b.nativeBackgroundHolder = a->stage->newGroup(a->g.mGameHolder);
  }
  void openUserMenu() {
    a->mAppManager->screen<ScreenUser>().screenIn();
    run(110);
  }
  // Fills the caller's fields through references, as each screen keeps its own bar and button. The
  // bar is 108 high, so a web pop-up placed at y 108 starts right below it.
  void webPopUpBar(DisplayObjectPtr& bar, DisplayObjectPtr& close) {
    bar = a->stage->newRect(640, 108, a->stage->nativeLayer());
    close = a->stage->newText("Close", "", 34, a->stage->nativeLayer());
  }

  // Not owned: the screen manager holds the screens. Every onShowcase points both at a new pair,
  // so read them again after another boot.
  Counting<ScreenGames>* gamesScreen = nullptr;
  Counting<ScreenSimulator>* simulatorScreen = nullptr;
};

TEST_F(BackKeyTest, OnlyTheReleaseOfTheBackKeyCounts) {
  onShowcase();
  openUserMenu();
  KeyEvent down{"key", "back", "down"};
  // False although the menu is open: the press is not consumed, and the menu check below shows
  // that it closed nothing.
  EXPECT_FALSE(onBackKey(down));
  KeyEvent other{"key", "a", "up"};
  EXPECT_FALSE(onBackKey(other));
  KeyEvent b{"key", "b", "up"};
  EXPECT_FALSE(onBackKey(b));  // "b" only in the development simulator
  EXPECT_TRUE(a->mAppManager->screen<ScreenUser>().background);
  EXPECT_TRUE(backKey("escape"));  // Escape arrives as "back": closes the menu
  EXPECT_EQ(a->mAppManager->screen<ScreenUser>().background, nullptr);

  // Set ahead of the new boot. The same "b" that was refused above now closes the menu.
  environment = "simulator";
  onShowcase("iPhone OS");
  openUserMenu();
  EXPECT_TRUE(backKey("b"));
  EXPECT_EQ(a->mAppManager->screen<ScreenUser>().background, nullptr);
}

TEST_F(BackKeyTest, NothingOpenOnABrowserLeavesTheKeyToThePlatform) {
  onShowcase();
  EXPECT_FALSE(backKey());
  EXPECT_FALSE(a->loop->quitRequested());
  EXPECT_EQ(a->g.mCurrentScreenName, "Games");
  // With the setting, the desktop leaves as the phone would.
  onShowcase("Android", R"("quitOnUnhandledBack": true)");
  // With the setting the unhandled key counts as consumed, because the app itself asks the loop to
  // quit.
  EXPECT_TRUE(backKey());
  EXPECT_TRUE(a->loop->quitRequested());
}

TEST_F(BackKeyTest, TheTurnTheDeviceOverlayHoldsTheKeyInAGameOrAnywhere) {
  onShowcase();
  openUserMenu();
  a->stage->rotate();  // landscape while portrait is forced
  ASSERT_TRUE(a->g.mOrientationRect);
  // Consumed without effect: true comes back, yet the menu beneath the overlay stays open.
  EXPECT_TRUE(backKey());
  EXPECT_TRUE(a->mAppManager->screen<ScreenUser>().background);
  // A portrait game on the turned device waits, and the key waits with it.
  inGame(a->mAppManager->screen<ScreenGames>(), /*waitForScreen=*/false);
  // On an upright device this wait brings up the exit button. Here the key must still be swallowed
  // and the game must go on.
  run(1100);
  EXPECT_TRUE(backKey());
  EXPECT_EQ(a->g.mCurrentScreenName, "SimulatorGame");
  EXPECT_TRUE(gameRuntime().mGameManager->isPlaying());
}

TEST_F(BackKeyTest, InAGameTheKeyLeavesForTheExitButtonsTarget) {
  // The button's returnTo decides the target. The third row launches from the showcase but has the
  // field erased, so it ends on Simulator; the fourth has no button at all and still finds its way
  // to Games.
  struct Case {
    const char* platform;
    bool fromShowcase;
    bool waitForScreen;
    bool dropReturnTo;
    const char* target;
  } cases[] = {
      {"Android", true, true, false, "Games"},
      {"Android", false, true, false, "Simulator"},
      {"Android", true, true, true, "Simulator"},  // a button that carries no returnTo
      // Before the first screen loaded (no exit button yet): back to the launcher.
      {"Android", true, false, false, "Games"},
      {"iPhone OS", true, true, false, "Games"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.platform) + (c.fromShowcase ? " showcase" : " my games") +
                 (c.waitForScreen ? "" : " waiting") + (c.dropReturnTo ? " no returnTo" : ""));
    onShowcase(c.platform);
    // The two browsers are different types, so one branch is cast to the base class to give the
    // conditional a common type.
    inGame(c.fromShowcase ? static_cast<ScreenModule&>(a->mAppManager->screen<ScreenGames>())
                          : a->mAppManager->screen<ScreenSimulator>(),
           c.waitForScreen);
    if (c.dropReturnTo) a->g.mExitButton->eraseField("returnTo");
    // Keeps the button alive past the key, since the global is cleared on leaving. It is null in
    // the waiting row, hence the check before isRemoved.
    DisplayObjectPtr button = a->g.mExitButton;
    ASSERT_TRUE(a->g.mSoundChannels[0]);  // the game's sound holds slot 1
    const int gamesIns = gamesScreen->ins, simulatorIns = simulatorScreen->ins;
    EXPECT_TRUE(backKey());
    EXPECT_EQ(a->g.mCurrentScreenName, c.target);
    // The sum grows by one: the target is entered once and the other browser not at all. Two
    // entries, or a detour through the wrong browser, would fail here.
    EXPECT_EQ(gamesScreen->ins + simulatorScreen->ins, gamesIns + simulatorIns + 1);
    EXPECT_FALSE(gameRuntime().mGameManager->isPlaying());
    // Matters most in the waiting row: a start still pending could bring the game up over the
    // browser after the key.
    EXPECT_FALSE(gameRuntime().mGameManager->startingGameTimer);
    EXPECT_EQ(a->g.mExitButton, nullptr);
    if (button) {
      EXPECT_TRUE(button->isRemoved());
    }
    EXPECT_FALSE(a->g.mSoundChannels[0]);
    EXPECT_EQ(a->g.mNumberOfExits, 1);
    EXPECT_EQ(a->store->open(BoxKind::App, "infoBox").retrieve("numberOfExits"), Value(1.0));
    const bool android = std::string(c.platform) == "Android";
    EXPECT_EQ(a->stage->statusBar(), android ? StatusBar::Hidden : StatusBar::Dark);
    // Reads as "the banner is there exactly on Android": is_null must be false for Android and
    // true for iPhone OS.
    EXPECT_EQ(a->mAdNetworks->stateJson()["banner"].is_null(), !android);
    // Nothing of the game comes back later.
    run(2000);
    EXPECT_EQ(a->g.mCurrentScreenName, c.target);
    EXPECT_EQ(a->g.mExitButton, nullptr);
  }
}

TEST_F(BackKeyTest, TheTenthExitPromptsOverTheBrowserWithTheCountSavedFirst) {
  onShowcase();
  for (int i = 1; i <= 10; ++i) {
    inGame(a->mAppManager->screen<ScreenGames>());
    backKey();
    // Exits one to nine must stay silent; the loop index in the message tells which round opened
    // an alert too early.
    if (i < 10) {
      EXPECT_EQ(a->alerts->open(), nullptr) << i;
    }
  }
  ASSERT_TRUE(a->alerts->open());
  EXPECT_EQ(a->alerts->open()->title, "You're becoming a Vorstel Master");
  EXPECT_EQ(a->g.mCurrentScreenName, "Games");
  // Read while the alert is still open, so the count of ten was stored without waiting for an
  // answer.
  EXPECT_EQ(a->store->open(BoxKind::App, "infoBox").retrieve("numberOfExits"), Value(10.0));
}

// Everything open at once: each key closes the first open thing in the order of the cases.
TEST_F(BackKeyTest, ClosesWhatIsOpenInOrderOneThingPerKey) {
  for (const std::string platform : {"Android", "iPhone OS"}) {
    SCOPED_TRACE(platform);
    // Lets "b" stand for the back key in the iPhone OS round; the Android round sends "back"
    // itself.
    environment = "simulator";
    onShowcase(platform);
    openUserMenu();
    ScreenUser& user = a->mAppManager->screen<ScreenUser>();
    ScreenSimulator& mine = a->mAppManager->screen<ScreenSimulator>();
    ScreenGames& showcase = a->mAppManager->screen<ScreenGames>();
    webPopUpBar(user.topNavigationBar, user.topNavigationBarCloseButton);
    webPopUpBar(mine.topNavigationBar, mine.topNavigationBarCloseButton);
    openPopUpMenu(showcase);
    openPopUpMenu(mine);
    // The menu's page: nothing listens on the address, the pop-up stays open regardless.
    a->webPopup->showWebPopup(0, 108, 640, 1028, "http://127.0.0.1:9/privacy", nullptr);
    int popupsClosed = 0;
    const std::string key = platform == "Android" ? "back" : "b";

    // Taken before the key, so that the sum below counts a change from open to closed. A pop-up
    // that never opened would leave the count at 0 and fail.
    const bool popupWasOpen = a->webPopup->isOpen();
    EXPECT_TRUE(backKey(key));
    popupsClosed += popupWasOpen && !a->webPopup->isOpen();
    EXPECT_EQ(user.topNavigationBarCloseButton, nullptr);
    EXPECT_EQ(popupsClosed, 1);
    // The user menu's bar goes first; the simulator's own bar must survive the key that closed the
    // shared pop-up.
    EXPECT_TRUE(mine.topNavigationBarCloseButton);

    EXPECT_TRUE(backKey(key));
    EXPECT_EQ(mine.topNavigationBarCloseButton, nullptr);
    EXPECT_TRUE(showcase.nativeBackground);

    EXPECT_TRUE(backKey(key));
    if (platform != "Android") {
      EXPECT_TRUE(showcase.nativeBackground);  // the sheet slides down first
      // At 50 the sheet is on its way down, and at 110 in all it is gone. On Android it is gone
      // with the key itself.
      run(50);
      EXPECT_GT(showcase.nativeBackgroundHolder->y(), 0);
      run(60);
    }
    EXPECT_EQ(showcase.nativeBackground, nullptr);
    EXPECT_TRUE(mine.nativeBackground);

    EXPECT_TRUE(backKey(key));
    if (platform != "Android") run(110);
    EXPECT_EQ(mine.nativeBackground, nullptr);
    EXPECT_TRUE(user.background);

    EXPECT_TRUE(backKey(key));
    // The backdrop and the holder end at different times: the key drops the backdrop at once,
    // while the holder lives until the slide is over. The next key therefore finds no open menu.
    EXPECT_EQ(user.background, nullptr);  // the backdrop goes within the frame
    EXPECT_TRUE(user.menuHolder);
    // A second key during the slide finds the menu closing and nothing else open.
    EXPECT_FALSE(backKey(key));
    run(110);
    EXPECT_EQ(user.menuHolder, nullptr);
    EXPECT_EQ(a->g.mUserHolder->numChildren(), 0u);
    EXPECT_EQ(a->g.mCurrentScreenName, "Games");
  }
}

// A sliding sheet keeps its background until the end, so a second key is still consumed, unlike
// with the user menu, whose backdrop goes at once. Only after the slide does a key come back as
// false.
TEST_F(BackKeyTest, ASecondKeyDuringASheetSlideClosesNothingTwice) {
  onShowcase("iPhone OS");
  openPopUpMenu(a->mAppManager->screen<ScreenGames>());
  EXPECT_TRUE(backKey());
  run(50);
  EXPECT_TRUE(backKey());
  run(200);
  EXPECT_EQ(a->mAppManager->screen<ScreenGames>().nativeBackground, nullptr);
  EXPECT_FALSE(backKey());
}

}  // namespace
}  // namespace vs
