/*
 * Drives the side menu that slides over a browser and checks its rows, sign-in changes, pop-ups
 * and closing. openMenu() is the usual way in: it boots a new app, moves from the onboarding to a
 * browser, signs in if asked and waits out the slide. Tests then tap fixed positions and read the
 * menu's objects, the globals and the recorded platform calls. The menu is an overlay, so the
 * current screen's name stays that of the browser beneath. A new boot replaces the app, which
 * makes earlier references to the menu unusable.
 */
#include "browsers/ScreenGames.h"
#include "browsers/ScreenSimulator.h"
#include "screens/ScreenFixture.h"
#include "screens/ScreenHowTo.h"
#include "screens/ScreenUser.h"
#include "shell/helperFunctions.h"
#include "support/CloudStandIn.h"

namespace vs {
namespace {

using test::Counting;

// W 640, H 1136: the panel spans x 160 to 640; B = 480.
// Nothing listens there: the page stays open without loading, and no test reaches out.
constexpr const char* kPrivacyUrl = "http://127.0.0.1:9/privacy";

// Row positions are given as offsets from B, the lower edge of the logo. The panel's middle is x
// 400, and x 300 is used for row taps because it lies well inside the panel.
class ScreenUserTest : public test::ScreenFixture {
 protected:
  // Boots onto a browser ("Games" or "Simulator") and opens the menu, slid in.
  ScreenUser& openMenu(const std::string& platform = "Android", bool signedIn = false,
                       const std::string& current = "Games",
                       Connection connection = Connection::Wifi) {
    // The test's own settings are passed as JSON members without braces, since boot() inserts them
    // into the object it builds.
    boot(platform,
         std::string(R"("privacyPolicyUrl": ")") + kPrivacyUrl + R"(", )" +
             R"("contactAddress": "team@example.com")",
         connection);
    auto simulator = std::make_unique<Counting<ScreenSimulator>>();
    simulatorScreen = simulator.get();
    a->mAppManager->putScreen(std::move(simulator));
    // The cast gives both branches the common base type; two unrelated screen classes could not
    // otherwise meet in one conditional expression.
    ScreenModule& to = current == "Games"
                           ? static_cast<ScreenModule&>(a->mAppManager->screen<ScreenGames>())
                           : a->mAppManager->screen<ScreenSimulator>();
    a->mAppManager->changeScreen(a->mAppManager->screen<ScreenHowTo>(), to);
    // Has to come before screenIn(), which picks the header, the connect row and the sign-out row
    // from the tokens it finds.
    if (signedIn) signIn();
    a->mAppManager->screen<ScreenUser>().screenIn();
    // The slide takes 100 ms, so after 110 the panel rests at x 0 and taps meet the rows in their
    // final places.
    run(110);
    return a->mAppManager->screen<ScreenUser>();
  }
  // Puts the app in the state a finished login leaves, without any network: the globals are filled
  // and then saved to the login box.
  void signIn() {
    a->g.mAccessToken = "token";
    a->g.mAccessTokenSecret = "secret";
    a->g.mUserName = "Ada";
    a->g.mEMail = "ada@example.com";
    saveLoginToDisk();
  }
  // Opens the stored box, so a test can see what was saved apart from what the globals hold.
  Box loginBox() { return a->store->open(BoxKind::Protected, "loginBox"); }
  // An open menu adds two children, the backdrop and the panel. 2 therefore means exactly one
  // menu, 0 means nothing was left behind, and more than 2 would be a leftover.
  std::size_t menus() { return a->g.mUserHolder->numChildren(); }
  static constexpr double B = 480;
  Counting<ScreenSimulator>* simulatorScreen = nullptr;
};

TEST_F(ScreenUserTest, SignedOutShowsTheConnectRowAndNoSignOut) {
  ScreenUser& u = openMenu();
  EXPECT_EQ(u.rowTexts(), (std::vector<std::string>{"Connect to Dropbox", "Wi-Fi only", "How to?",
                                                    "Privacy Policy", "Contact"}));
  EXPECT_EQ(u.signOutButton, nullptr);
  EXPECT_EQ(u.logoCover, nullptr);
  ASSERT_TRUE(u.connectToDropboxButton);
  EXPECT_EQ(u.connectToDropboxButton->x(), 400);
  EXPECT_EQ(u.connectToDropboxButton->y(), 1136 - 40);
  // The icon sits left of the text, the pair centred on the row.
  const double T = u.connectToDropboxButtonText->width(), I = u.connectToDropboxButtonIcon->width();
  // With a text 200 wide and an icon 40 wide the pair takes 245 and starts at 277.5. The icon's
  // centre is then 277.5 + 20 - 10 = 287.5 and the text's 277.5 + 40 + 100 - 5 = 412.5, which
  // leaves 5 between them.
  EXPECT_EQ(u.connectToDropboxButtonIcon->x(), 400 - (T + 5 + I) / 2 + I / 2 - 10);
  EXPECT_EQ(u.connectToDropboxButtonText->x(), 400 - (T + 5 + I) / 2 + I + T / 2 - 5);
  EXPECT_EQ(u.background->alpha(), 0.7);
  // With an anchor of 0 the x is the text's left edge, 30 inside the panel, so the label starts
  // there whatever its width.
  EXPECT_EQ(u.downloadWifiOnlyButtonText->x(), 160 + 30);
  EXPECT_EQ(u.downloadWifiOnlyButtonText->anchorX(), 0);
  EXPECT_EQ(u.howToButton->y(), B + 120);
  EXPECT_EQ(u.privacyPolicyButton->y(), B + 200);
  EXPECT_EQ(u.contactButton->y(), B + 280);
  EXPECT_EQ(a->g.mCurrentScreenName, "Games");  // an overlay, not a screen
}

TEST_F(ScreenUserTest, SignedInShowsTheHeaderAndSignOut) {
  ScreenUser& u = openMenu("iPhone OS", /*signedIn=*/true);
  EXPECT_EQ(u.rowTexts(), (std::vector<std::string>{"Ada", "Wi-Fi only", "How to?",
                                                    "Privacy Policy", "Contact", "Sign Out"}));
  ASSERT_TRUE(u.signOutButton);
  EXPECT_EQ(u.signOutButton->y(), B + 360);
  EXPECT_EQ(u.signOutButtonText->color(), rgb(208 / 255.0, 2 / 255.0, 27 / 255.0));
  EXPECT_EQ(u.userNameText->y(), 390);
  // The cover is held as a general display object, so it is cast to a rectangle to read its
  // gradient. A cover of another kind gives null and stops the test here.
  auto cover = std::dynamic_pointer_cast<Rect>(u.logoCover);
  ASSERT_TRUE(cover);
  EXPECT_EQ(cover->fill().kind, Paint::Kind::Gradient);
  EXPECT_EQ(cover->fill().color, rgb(0, 0, 0, 0.3));
  EXPECT_EQ(cover->fill().color2, rgb(0, 0, 0, 0.64));
  EXPECT_EQ(cover->fill().direction, "down");
  EXPECT_EQ(u.connectToDropboxButton, nullptr);
  // The order from the bottom: logo, panel, cover, name, switch ... corner buttons.
  const GroupPtr& m = u.menuHolder;
  // Child 0 is drawn first. The cover must lie over the logo yet under the name, and the corner
  // buttons come last so that the cover does not darken them.
  EXPECT_EQ(m->child(0), u.logo);
  EXPECT_EQ(m->child(1), u.menuBackground);
  EXPECT_EQ(m->child(2), u.logoCover);
  EXPECT_EQ(m->child(3), u.userNameText);
  EXPECT_EQ(m->child(4), u.downloadWifiOnlyButton);
  EXPECT_EQ(m->child(m->numChildren() - 2), u.leaderboardButton);
  EXPECT_EQ(m->child(m->numChildren() - 1), u.achievementsButton);
  // The corner buttons on the logo's bottom corners.
  EXPECT_EQ(u.leaderboardButton->contentBounds().xMax, 640);
  // Bounds are compared rather than centres, so the buttons have to touch the corners exactly
  // whatever their size.
  EXPECT_EQ(u.leaderboardButton->contentBounds().yMax, B);
  EXPECT_EQ(u.achievementsButton->contentBounds().xMin, 160);
}

TEST_F(ScreenUserTest, OpensBySlidingInAndHidesTheBannerOnAndroid) {
  // openMenu() would wait until the slide is over, so the steps are done by hand to catch the
  // panel at its start, on its way and at rest.
  boot();
  a->mAppManager->changeScreen(a->mAppManager->screen<ScreenHowTo>(),
                               a->mAppManager->screen<ScreenGames>());
  EXPECT_FALSE(a->mAdNetworks->stateJson()["banner"].is_null());
  ScreenUser& u = a->mAppManager->screen<ScreenUser>();
  u.screenIn();
  // The panel starts one full screen width to the right. At 50 ms it must be strictly between 640
  // and 0, which rules out a jump.
  EXPECT_EQ(u.menuHolder->x(), 640);
  run(50);
  EXPECT_GT(u.menuHolder->x(), 0);
  EXPECT_LT(u.menuHolder->x(), 640);
  run(60);
  EXPECT_EQ(u.menuHolder->x(), 0);
  EXPECT_TRUE(a->mAdNetworks->stateJson()["banner"].is_null());
  // Closing gives the banner back, because the browser beneath is still the current screen.
  u.screenOut();
  EXPECT_FALSE(a->mAdNetworks->stateJson()["banner"].is_null());
}

TEST_F(ScreenUserTest, SignOutClearsTheTokensKeepsTheNameAndOffersConnect) {
  ScreenUser& u = openMenu("iPhone OS", true, "Simulator");
  // Entering the browser has already been counted, so the later check compares with this number
  // instead of a fixed one.
  const int rebuilt = simulatorScreen->ins;
  tap(300, B + 360);
  EXPECT_TRUE(a->g.mAccessToken.empty());
  EXPECT_TRUE(a->g.mAccessTokenSecret.empty());
  Box box = loginBox();
  // The tokens are stored as empty strings rather than removed, while the name and address stay in
  // the box.
  EXPECT_EQ(box.retrieve("dropboxAccessToken"), Value(std::string()));
  EXPECT_EQ(box.retrieve("dropboxAccessTokenSecret"), Value(std::string()));
  EXPECT_EQ(box.retrieve("userName"), Value(std::string("Ada")));
  EXPECT_EQ(box.retrieve("eMail"), Value(std::string("ada@example.com")));
  EXPECT_EQ(u.signOutButton, nullptr);
  EXPECT_EQ(u.leaderboardButton, nullptr);
  EXPECT_EQ(u.achievementsButton, nullptr);
  EXPECT_TRUE(u.connectToDropboxButton);
  EXPECT_TRUE(u.logoCover);  // the header stays until the menu closes
  EXPECT_EQ(u.rowTexts(), (std::vector<std::string>{"Ada", "Connect to Dropbox", "Wi-Fi only",
                                                    "How to?", "Privacy Policy", "Contact"}));
  // Signing out enters the browser once more beneath the open menu, so it can rebuild for the new
  // state without the menu being closed.
  EXPECT_EQ(simulatorScreen->ins, rebuilt + 1);  // My Games reloaded
  EXPECT_EQ(a->g.mCurrentScreenName, "Simulator");
  EXPECT_TRUE(u.background);  // the menu stays open over it
}

TEST_F(ScreenUserTest, ALoginFromTheMenuUpdatesItInPlace) {
  ScreenUser& u = openMenu("Android", true);
  tap(300, B + 360);  // Sign Out
  signIn();
  // Called directly in place of a finished login. It must swap the connect row for the sign-out
  // row in the open menu rather than build a second menu.
  u.showAccount();
  EXPECT_TRUE(u.signOutButton);
  EXPECT_EQ(u.signOutButton->y(), B + 360);
  EXPECT_EQ(u.connectToDropboxButton, nullptr);
  EXPECT_EQ(u.connectToDropboxButtonIcon, nullptr);
  EXPECT_EQ(u.leaderboardButton, nullptr);  // back only at the next opening
  EXPECT_EQ(u.rowTexts(), (std::vector<std::string>{"Ada", "Wi-Fi only", "How to?",
                                                    "Privacy Policy", "Contact", "Sign Out"}));

  // Signed out at opening: the header comes in its place, under the corner buttons.
  a->mAppManager->screen<ScreenUser>().screenOut();
  a->g.mAccessToken.clear();
  saveLoginToDisk();
  u.screenIn();
  run(110);
  signIn();
  u.showAccount();
  // Index 2 is just above the logo and the panel. Simply adding the header at the end would put it
  // over the corner buttons, which the check on the last child rules out.
  EXPECT_EQ(u.menuHolder->child(2), u.logoCover);
  EXPECT_EQ(u.menuHolder->child(3), u.userNameText);
  EXPECT_EQ(u.menuHolder->child(u.menuHolder->numChildren() - 1), u.achievementsButton);
  EXPECT_EQ(u.userNameText->text(), "Ada");
}

TEST_F(ScreenUserTest, ALoginThatCompletesAfterTheMenuClosedDrawsNothing) {
  ScreenUser& u = openMenu();
  u.closeMenu();
  // 5 ms is early in the 100 ms slide: the panel still exists but is on its way out. The account
  // is then shown once in this state and once after the panel is gone, and neither may create an
  // object.
  run(5);
  signIn();
  u.showAccount();  // while it slides out
  EXPECT_EQ(u.signOutButton, nullptr);
  run(110);
  u.showAccount();
  EXPECT_EQ(u.menuHolder, nullptr);
  EXPECT_EQ(u.logoCover, nullptr);
  EXPECT_EQ(menus(), 0u);
}

TEST_F(ScreenUserTest, WifiOnlySwitchTogglesShowsAndSaves) {
  struct Case {
    const char* platform;
    const char* on;
    const char* off;
  } cases[] = {{"Android", "googleOn", "googleOff"}, {"iPhone OS", "appleOn", "appleOff"}};
  for (const auto& c : cases) {
    // Each case boots a new app with fresh storage, so the switch starts off and the first tap
    // always turns it on.
    ScreenUser& u = openMenu(c.platform);
    EXPECT_EQ(u.downloadWifiOnlyButton->sequence(), c.off);
    // The tap uses the switch's own position, so the test does not depend on where the row places
    // it.
    tap(u.downloadWifiOnlyButton->x(), u.downloadWifiOnlyButton->y());
    EXPECT_TRUE(a->g.mWifiOnly);
    EXPECT_EQ(u.downloadWifiOnlyButton->sequence(), c.on);
    EXPECT_EQ(a->store->open(BoxKind::App, "infoBox").retrieve("wifiOnly"), Value(true));
    tap(u.downloadWifiOnlyButton->x(), u.downloadWifiOnlyButton->y());
    EXPECT_EQ(a->store->open(BoxKind::App, "infoBox").retrieve("wifiOnly"), Value(false));
  }
}

TEST_F(ScreenUserTest, DisableWifiOnlyInTheNetworkAlertRebuildsTheMenu) {
  boot("Android", "", Connection::Mobile);
  a->mAppManager->changeScreen(a->mAppManager->screen<ScreenHowTo>(),
                               a->mAppManager->screen<ScreenGames>());
  // Set before the menu opens so that the switch is built in its on state; with a mobile
  // connection this is also what makes the network test fail.
  a->g.mWifiOnly = true;
  saveInfoToDisk();
  ScreenUser& u = a->mAppManager->screen<ScreenUser>();
  u.screenIn();
  run(110);
  EXPECT_EQ(u.downloadWifiOnlyButton->sequence(), "googleOn");
  tap(400, 1096);  // connect: the network test fails on mobile data
  ASSERT_TRUE(a->alerts->open());
  // Buttons count from 1, so 2 is "Disable Wi-Fi Only".
  ASSERT_TRUE(a->alerts->press(2));
  frame();
  // The rebuild must replace the old menu. Had the new one been added on top, there would be four
  // children here.
  EXPECT_EQ(menus(), 2u);  // one backdrop, one panel
  EXPECT_EQ(u.downloadWifiOnlyButton->sequence(), "googleOff");
}

TEST_F(ScreenUserTest, HowToReplacesTheBrowserAndTheMenuGoesAtOnce) {
  for (const std::string current : {"Simulator", "Games"}) {
    ScreenUser& u = openMenu("iPhone OS", false, current);
    // No time is run after the tap: the menu has to be gone within the tap's own frames, without
    // the 100 ms slide, since another screen takes its place.
    tap(300, B + 120);
    EXPECT_EQ(a->g.mCurrentScreenName, "HowTo");
    EXPECT_EQ(u.background, nullptr);
    EXPECT_EQ(u.menuHolder, nullptr);
    EXPECT_EQ(menus(), 0u);
    EXPECT_TRUE(a->mAppManager->screen<ScreenHowTo>().isShown());
  }
}

TEST_F(ScreenUserTest, ContactComposesTheMailOrExplainsWhyNot) {
  ScreenUser& u = openMenu();
  (void)u;
  tap(300, B + 280);
  ASSERT_EQ(a->popups->calls().size(), 1u);
  EXPECT_EQ(a->popups->calls()[0].name, "mail");
  EXPECT_EQ(a->popups->calls()[0].options,
            (std::map<std::string, std::string>{{"subject", "Hello Vorstel Team!"}, {"body", ""}}));
  EXPECT_EQ(a->popups->calls()[0].lists.at("to"), std::vector<std::string>{"team@example.com"});
  EXPECT_EQ(a->alerts->open(), nullptr);
  // The open mail sheet is answered first, so that the second tap starts from a clear screen.
  ASSERT_TRUE(a->popups->answerSheet("Cancel"));
  a->popups->setAvailable("mail", false);
  tap(300, B + 280);
  // Still 1: when mail is unavailable no sheet is requested, and the alert is shown instead.
  EXPECT_EQ(a->popups->calls().size(), 1u);
  ASSERT_TRUE(a->alerts->open());
  EXPECT_EQ(a->alerts->open()->title, "No registered e-mail account!");
  EXPECT_EQ(a->alerts->open()->message,
            "You have to register an e-mail account with native e-mail app to share via e-mail");
  EXPECT_EQ(a->alerts->open()->buttons, std::vector<std::string>{"OK"});
}

TEST_F(ScreenUserTest, PrivacyPolicyOpensUnderACloseBarOffAndroid) {
  struct Case {
    const char* platform;
    double y, h;
    // Off Android the close bar takes the top 108, so the page starts there and is 1136 - 108 =
    // 1028 high. On Android it fills the whole screen.
    bool bar;
  } cases[] = {{"Android", 0, 1136, false}, {"iPhone OS", 108, 1136 - 108, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.platform);
    ScreenUser& u = openMenu(c.platform);
    std::vector<std::string> opened;
    // The native layer's objects besides the web pop-up's own panel.
    auto nativeObjects = [&] {
      const GroupPtr& layer = a->stage->nativeLayer();
      const GroupPtr view = a->webPopup->view();
      return layer->numChildren() - (view && view->parent() == layer ? 1 : 0);
    };
    // Taken before the page opens, so that the bar's own objects can be counted as a difference.
    const auto nativeBefore = nativeObjects();
    tap(300, B + 200);
    ASSERT_TRUE(a->webPopup->isOpen());
    ASSERT_FALSE(a->webPopup->visits().empty());
    opened.push_back(a->webPopup->visits().front().url);
    EXPECT_EQ(a->webPopup->frame().x, 0);
    EXPECT_EQ(a->webPopup->frame().y, c.y);
    EXPECT_EQ(a->webPopup->frame().width, 640);
    EXPECT_EQ(a->webPopup->frame().height, c.h);
    EXPECT_EQ(opened, std::vector<std::string>{kPrivacyUrl});
    EXPECT_EQ(u.topNavigationBarCloseButton != nullptr, c.bar);
    EXPECT_TRUE(u.background);  // the menu stays open beneath
    // The remaining steps concern the close bar, which this platform does not have.
    if (!c.bar) continue;
    // Twice gives one bar.
    tap(300, B + 200);
    // The bar consists of two native objects. A second bar from the second tap would make the
    // difference 4.
    EXPECT_EQ(nativeObjects(), nativeBefore + 2);
    // Beside "Close", left of the panel: the backdrop gets it and the menu closes; the bar
    // stays until "Close".
    tap(140, 54);
    run(110);
    EXPECT_EQ(u.menuHolder, nullptr);
    EXPECT_TRUE(u.topNavigationBarCloseButton);
    int closed = 0;
    const bool wasOpen = a->webPopup->isOpen();
    tap(64, 76);
    // Counts only a change from open to closed, so a page that had already closed along with the
    // menu would leave this at 0 and fail.
    closed += wasOpen && !a->webPopup->isOpen();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(u.topNavigationBar, nullptr);
    EXPECT_EQ(u.topNavigationBarCloseButton, nullptr);
    // Both bar objects are gone again, which shows that closing removes them from the layer and
    // does not merely clear the menu's pointers.
    EXPECT_EQ(nativeObjects(), nativeBefore);
  }
}

TEST_F(ScreenUserTest, TheBackdropClosesInTwoStepsAndThePanelSwallowsTouches) {
  ScreenUser& u = openMenu();
  // y 1000 lies between the Contact row at 760 and the connect row at 1096, so no row can answer
  // the tap, and the panel has to keep it from the backdrop.
  tap(300, 1000);  // on the panel below the rows
  tap(300, 200);   // on the logo
  EXPECT_TRUE(u.background);
  // x 80 is left of the panel, which begins at 160, so this touch reaches the backdrop.
  touch("began", 80, 600);
  touch("ended", 80, 600);
  // The backdrop goes after 1 ms (within the frame), the panel slides for 100 ms.
  EXPECT_EQ(u.background, nullptr);
  EXPECT_TRUE(u.menuHolder);
  // An x above 0 shows that the slide out has begun; only after its 100 ms is the panel removed.
  EXPECT_GT(u.menuHolder->x(), 0);
  run(110);
  EXPECT_EQ(u.menuHolder, nullptr);
  EXPECT_EQ(menus(), 0u);
}

TEST_F(ScreenUserTest, ReopeningDuringTheCloseLeavesOneMenu) {
  ScreenUser& u = openMenu();
  tap(80, 600);
  // At 30 ms the old panel is still sliding, and the end of its close lies ahead. Reopening must
  // clear the old objects at once, and that pending end must not remove the new menu.
  run(30);
  u.screenIn();
  EXPECT_EQ(menus(), 2u);
  run(300);  // past the earlier close's end
  EXPECT_TRUE(u.background);
  EXPECT_TRUE(u.menuHolder);
  EXPECT_EQ(u.menuHolder->x(), 0);
  EXPECT_EQ(menus(), 2u);
}

TEST_F(ScreenUserTest, TheCornerButtonsOpenOnTouchDown) {
  struct Case {
    const char* platform;
    nlohmann::json leaderboardArgs;
  } cases[] = {{"Android", {{"screen", "leaderboards"}}},
               {"iPhone OS", {{"screen", "leaderboards"}, {"options", {{"timeScope", "Week"}}}}}};
  for (const auto& c : cases) {
    ScreenUser& u = openMenu(c.platform, true);
    // The call is checked between "began" and "ended", because these buttons act when the finger
    // lands and not when it lifts.
    touch("began", u.leaderboardButton->x(), u.leaderboardButton->y());
    ASSERT_FALSE(a->mGameNetwork->calls().empty());
    EXPECT_EQ(a->mGameNetwork->calls().back().name, "show");
    // The leaderboard request carries a time scope on iPhone OS but not on Android; the
    // achievements request is the same on both.
    EXPECT_EQ(a->mGameNetwork->calls().back().args, c.leaderboardArgs);
    touch("ended", u.leaderboardButton->x(), u.leaderboardButton->y());
    // The panel covers the menu while open, so it is closed before the other corner is touched.
    a->mGameNetwork->closePanel();
    touch("began", u.achievementsButton->x(), u.achievementsButton->y());
    EXPECT_EQ(a->mGameNetwork->calls().back().args, (nlohmann::json{{"screen", "achievements"}}));
    touch("ended", u.achievementsButton->x(), u.achievementsButton->y());
    EXPECT_TRUE(u.background);
  }
}

TEST_F(ScreenUserTest, ConnectRowStartsTheLoginFromTheMenu) {
  ScreenUser& u = openMenu();
  touch("began", 400, 1096);
  // The row takes its pressed colour on touch down. The login starts only on release, which is why
  // the request's origin is checked after "ended".
  EXPECT_EQ(std::dynamic_pointer_cast<Rect>(u.connectToDropboxButton)->fill().color,
            rgb(12 / 255.0, 103 / 255.0, 177 / 255.0));
  touch("ended", 400, 1096);
  // No cloud is configured here: the client refuses to start, and still gives its auth string.
  EXPECT_EQ(a->g.mDropboxRequestFrom, "user");
  EXPECT_EQ(logCount("Cloud login not started"), 1);
  EXPECT_EQ(a->g.mAuthString, a->mDropbox->authQuery());
}

// A login from the menu against the cloud stand-in: the page opens under the menu's bar, the
// return closes both, and the menu's own listener shows the account in place of the connect row.
TEST_F(ScreenUserTest, ALoginFromTheMenuEndsInItsAccountListener) {
  loopback::CloudStandIn cloud;
  ASSERT_TRUE(cloud.ok());
  boot("iPhone OS", cloudSettings(cloud.url(""), loopback::CloudStandIn::kConsumerKey,
                                  loopback::CloudStandIn::kConsumerSecret));
  a->mAppManager->changeScreen(a->mAppManager->screen<ScreenHowTo>(),
                               a->mAppManager->screen<ScreenGames>());
  ScreenUser& u = a->mAppManager->screen<ScreenUser>();
  u.screenIn();
  run(110);
  tap(400, 1096);
  EXPECT_EQ(a->g.mDropboxRequestFrom, "user");
  // Waits for the page to open with its bar. The next wait ends when the sign-out row exists,
  // which shows that the menu itself was updated and not only the globals.
  ASSERT_TRUE(
      loopback::stepUntil(*a->loop, [&] { return u.topNavigationBarCloseButton != nullptr; }));
  EXPECT_TRUE(a->webPopup->isOpen());
  EXPECT_EQ(a->webPopup->frame().y, 108);
  ASSERT_TRUE(loopback::stepUntil(*a->loop, [&] { return u.signOutButton != nullptr; }));
  EXPECT_FALSE(a->webPopup->isOpen());
  EXPECT_EQ(u.topNavigationBar, nullptr);
  EXPECT_EQ(a->g.mUserName, "Ada Lovelace");
  EXPECT_EQ(a->g.mAccessToken, loopback::CloudStandIn::kAccessToken);
  ASSERT_TRUE(u.userNameText);
  EXPECT_EQ(u.userNameText->text(), "Ada Lovelace");
  EXPECT_EQ(u.connectToDropboxButton, nullptr);
  EXPECT_EQ(logCount("Network error!"), 0);
  // One login must ask for the account once, even though the onboarding has a listener of its own.
  EXPECT_EQ(cloud.requestsTo("/1/account/info").size(), 1u);
}

TEST_F(ScreenUserTest, ANetworkErrorOnTheAccountIsOnlyLogged) {
  ScreenUser& u = openMenu();
  // The failed event is handed straight to the listener, so no network is needed. A failure must
  // leave the name empty and the connect row in place, so that the player can try again.
  DropboxEvent failed;
  failed.isError = true;
  u.accountListener(failed);
  EXPECT_EQ(logCount("Network error!"), 1);
  EXPECT_TRUE(a->g.mUserName.empty());
  EXPECT_TRUE(u.connectToDropboxButton);
  EXPECT_EQ(u.signOutButton, nullptr);
  // The onboarding's listener follows the same rule. Both write to one log, hence the count of 2.
  a->mAppManager->screen<ScreenHowTo>().accountListener(failed);
  EXPECT_EQ(logCount("Network error!"), 2);
  EXPECT_TRUE(a->g.mUserName.empty());
}

TEST_F(ScreenUserTest, ATouchThatBeganElsewhereDoesNotPressARow) {
  ScreenUser& u = openMenu();
  touch("began", 300, 1000);  // the panel takes it
  // The finger slides from the panel onto the Contact row and lifts there. The panel keeps the
  // touch it took at the start, so no mail is composed and the menu stays open.
  touch("moved", 300, B + 280);
  touch("ended", 300, B + 280);
  EXPECT_TRUE(a->popups->calls().empty());
  EXPECT_TRUE(u.background);
}

}  // namespace
}  // namespace vs
