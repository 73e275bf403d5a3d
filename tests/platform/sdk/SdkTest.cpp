/*
 * Drives the in-process replacements for ads, game network, analytics, push and local notification
 * SDKs on a virtual loop, so no network or real waiting is involved. Calls change an object's
 * state at once, while the listeners' answers are queued until the loop is stepped; tests
 * therefore check state first, step, then check events. Tests with a view also put the ads, panels
 * and notices on a Stage and close them by touches sent through Input. Analytics, push and
 * schedule tests use scratch directories, where a second object on the same directory plays the
 * part of a later run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Loop.h"
#include "platform/display/Stage.h"
#include "platform/files/Json.h"
#include "platform/input/Input.h"
#include "platform/sdk/AdsLibrary.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/Chartboost.h"
#include "platform/sdk/GameNetwork.h"
#include "platform/sdk/GroupSdkView.h"
#include "platform/sdk/LocalNotifications.h"
#include "platform/sdk/Push.h"
#include "support/LoopbackHttp.h"

namespace vs {
namespace {

using loopback::readFile;
using loopback::ScratchDir;

// Shared base of the fixtures. The loop is virtual, so time moves when a test steps or runs it,
// and derived fixtures can build their members from loop and log because base members are
// constructed first.
class SdkTest : public ::testing::Test {
 protected:
  // Drops the log's sink and keeps its lines in memory instead, which is what the later
  // log.contains and log.captured checks read.
  void SetUp() override {
    log.setSink(nullptr);
    log.setCapture(true);
  }
  std::unique_ptr<Loop> loop = Loop::makeVirtual();
  Log log;
};

// --- ads library and Chartboost ---

class AdsLibraryTest : public SdkTest {
 protected:
  // Hides the base SetUp, so it has to call it. Both init answers are still queued when init
  // returns; the step delivers them and the clear drops them, so each test starts with two ready
  // providers and an empty event list.
  void SetUp() override {
    SdkTest::SetUp();
    ads.init("vungle", "vungle-app", [this](const AdsEvent& e) { events.push_back(e); });
    ads.init("admob", "admob-app", [this](const AdsEvent& e) { events.push_back(e); });
    loop->step();
    events.clear();
  }
  // Folds the newest event into one string, such as "admob interstitial shown error", so a single
  // comparison covers provider, type, phase and error flag. With no events it gives "none".
  std::string last() const {
    if (events.empty()) return "none";
    const AdsEvent& e = events.back();
    return e.provider + " " + e.type + " " + e.phase + (e.isError ? " error" : "");
  }
  AdsLibrary ads{*loop};
  std::vector<AdsEvent> events;
};

TEST_F(AdsLibraryTest, AnswersArriveOnTheNextFrame) {
  ads.setCurrentProvider("admob");
  ads.load("interstitial", "unit-1");
  EXPECT_TRUE(events.empty());
  // The ad counts as loaded before the loaded event has been delivered: state changes inside the
  // call, and only the answer waits for the frame.
  EXPECT_TRUE(ads.isLoaded("interstitial"));
  loop->step();
  EXPECT_EQ(last(), "admob interstitial loaded");
}

TEST_F(AdsLibraryTest, AdmobInterstitialIsUsedUpVungleStaysReady) {
  ads.setCurrentProvider("admob");
  ads.show("interstitial", {});
  loop->step();
  EXPECT_EQ(last(), "admob interstitial shown error");  // nothing loaded
  // The refused show must leave no trace in the state, or the library would believe that an ad is
  // covering the app.
  EXPECT_EQ(ads.interstitialShowing(), "");

  ads.load("interstitial", "unit-1");
  ads.show("interstitial", {});
  loop->step();
  EXPECT_EQ(last(), "admob interstitial shown");
  EXPECT_EQ(ads.interstitialShowing(), "admob");
  EXPECT_FALSE(ads.isLoaded("interstitial"));
  ads.closeInterstitial();
  loop->step();
  EXPECT_EQ(last(), "admob interstitial closed");

  ads.setCurrentProvider("vungle");
  // No load is called for vungle. The second pass is the real check: the ad must be ready again
  // after one show and close. Both events are queued before the single step, so last() sees the
  // later one, closed.
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(ads.isLoaded("interstitial"));
    ads.show("interstitial", {});
    ads.closeInterstitial();
    loop->step();
    EXPECT_EQ(last(), "vungle interstitial closed");
  }
}

TEST_F(AdsLibraryTest, HideRemovesOnlyTheCurrentProvidersBanner) {
  ads.setCurrentProvider("admob");
  AdsShowOptions o;
  // A y far below any screen asks for the bottom edge. The library keeps the number as given; the
  // view turns it into a position.
  o.y = 1000000;
  EXPECT_FALSE(ads.height());
  ads.show("banner", o);
  ASSERT_TRUE(ads.banner());
  EXPECT_EQ(ads.banner()->y, 1000000);
  // 50 is the height used when setBannerHeight has not been called. Without a banner, height() is
  // empty rather than 0.
  EXPECT_EQ(ads.height(), 50);
  ads.setCurrentProvider("vungle");
  // The banner belongs to admob, so hiding while vungle is current must leave it up. Only after
  // switching back does hide() remove it.
  ads.hide();
  EXPECT_TRUE(ads.banner());
  ads.setCurrentProvider("admob");
  ads.hide();
  EXPECT_FALSE(ads.banner());
}

// Makes every call before the one step, so the list checks the order of the answers as well as
// their content. One cache pays for one show: the first moreApps show succeeds, the second is an
// error.
TEST_F(SdkTest, ChartboostShowsOnlyWhatWasCached) {
  Chartboost cb(*loop);
  std::vector<std::string> seen;
  cb.init({"app", "sig", [&](const ChartboostEvent& e) {
             seen.push_back(e.type + " " + e.phase + (e.isError ? " error" : ""));
           }});
  cb.show("interstitial");
  cb.cache("moreApps");
  cb.show("moreApps");
  EXPECT_EQ(cb.showing(), "moreApps");
  // Closes whatever is showing, here the moreApps page, and the event carries that page's type.
  cb.closeInterstitial();
  cb.show("moreApps");  // used up
  cb.startSession("app", "sig");
  loop->step();
  // The parentheses around the vector are needed: the preprocessor would otherwise take the commas
  // inside the braces as separators of macro arguments.
  EXPECT_EQ(seen, (std::vector<std::string>{"interstitial shown error", "moreApps loaded",
                                            "moreApps shown", "moreApps closed",
                                            "moreApps shown error", "session started"}));
  EXPECT_EQ(cb.sessions(), 1);
}

// --- what the stand-ins draw ---

class SdkViewTest : public SdkTest {
 protected:
  Stage stage{loop->clock(), log, 640, 1136};
  Input input{stage, loop->clock()};
  // The view gets a function for the content size instead of two numbers, so that a banner shown
  // after the stage is resized uses the new width and height. The loop's timers let notices expire
  // in virtual time. Members are built in order, so stage must stay above input and view.
  std::shared_ptr<GroupSdkView> view = std::make_shared<GroupSdkView>(
      stage.nativeLayer(),
      [this] {
        return std::pair<double, double>{stage.contentWidth(), stage.contentHeight()};
      },
      nullptr, &loop->timers());

  // Presses and releases at the centre of the object's content bounds, through Input rather than
  // by calling a listener, so the object must really be reachable by touch at that place.
  void tap(const DisplayObjectPtr& obj) {
    Bounds b = obj->contentBounds();
    double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
    input.touch("began", 1, x, y);
    input.touch("ended", 1, x, y);
  }
};

TEST_F(SdkViewTest, TappingTheInterstitialsCloseControlSendsClosed) {
  AdsLibrary ads(*loop, view);
  std::vector<std::string> phases;
  ads.init("vungle", "app", [&](const AdsEvent& e) { phases.push_back(e.phase); });
  bool appTapped = false;
  RectPtr app = stage.newRect(640, 1136);
  app->setAnchor(0, 0);
  // The assignment is also the return value, so the listener records the tap and reports it as
  // handled.
  app->addTapListener([&](TapEvent&) { return appTapped = true; });

  ads.show("interstitial", {});
  ASSERT_TRUE(view->interstitial());
  Bounds cover = view->interstitial()->contentBounds();
  EXPECT_EQ(cover, (Bounds{0, 0, 640, 1136}));
  // A tap on the ad itself reaches nothing below it.
  input.touch("began", 1, 320, 900);
  input.touch("ended", 1, 320, 900);
  EXPECT_FALSE(appTapped);
  EXPECT_EQ(ads.interstitialShowing(), "vungle");

  // The cover goes and the showing state clears within the tap itself; the closed event still
  // waits for the step below.
  tap(view->interstitialClose());
  EXPECT_FALSE(view->interstitial());
  EXPECT_EQ(ads.interstitialShowing(), "");
  loop->step();
  EXPECT_EQ(phases, (std::vector<std::string>{"init", "shown", "closed"}));
  // Repeats the touch that was blocked earlier. Now that it reaches the app, the earlier miss is
  // shown to come from the cover and not from a badly placed rectangle.
  input.touch("began", 1, 320, 900);
  input.touch("ended", 1, 320, 900);
  EXPECT_TRUE(appTapped);
}

TEST_F(SdkViewTest, BannerSitsOnTheEdgeItWasAskedFor) {
  AdsLibrary ads(*loop, view);
  ads.init("admob", "app", nullptr);
  ads.setBannerHeight(90);
  AdsShowOptions bottom;
  bottom.y = 1000000;
  ads.show("banner", bottom);
  ASSERT_TRUE(view->banner());
  // With a height of 90 on content 1136 high, the bottom banner spans y 1046 to 1136 over the full
  // width of 640.
  EXPECT_EQ(view->banner()->contentBounds(), (Bounds{0, 1136 - 90, 640, 1136}));
  // Turning the content and showing again with default options must give a top banner 1136 wide,
  // which fails if the view remembers the old size.
  stage.setContentSize(1136, 640);
  ads.show("banner", {});
  EXPECT_EQ(view->banner()->contentBounds(), (Bounds{0, 0, 1136, 90}));
  ads.hide();
  EXPECT_FALSE(view->banner());
}

TEST_F(SdkViewTest, GameNetworkPanelListsReportsAndCloses) {
  GameNetwork gn(*loop, view);
  gn.init("gamecenter", nullptr);
  // Scores go in as 3, 7, 5 so that the best is neither the first nor the last; the panel has to
  // list 7.
  gn.request("setHighScore", highScoreParams("numberofplays", 3, false, {}), nullptr);
  gn.request("setHighScore", highScoreParams("numberofplays", 7, false, {}), nullptr);
  gn.request("setHighScore", highScoreParams("numberofplays", 5, false, {}), nullptr);
  std::vector<std::string> closed;
  gn.show("leaderboards", [&](const GameNetworkEvent& e) { closed.push_back(e.data); });
  ASSERT_TRUE(view->panel());
  std::vector<std::string> texts;
  // Looks at the panel's direct children. The kind check must come before the static_cast, which
  // does no checking of its own.
  for (const auto& c : view->panel()->children())
    if (c->kind() == DisplayKind::Text) texts.push_back(static_cast<Text&>(*c).text());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "com.kelvaro.vorstelsimulator.numberofplays: 7"),
            texts.end())
      << ::testing::PrintToString(texts);
  tap(view->panelClose());
  EXPECT_FALSE(view->panel());
  loop->step();
  EXPECT_EQ(closed, std::vector<std::string>{"leaderboards"});
}

TEST_F(SdkViewTest, DueNotificationShowsANoticeThatGoesAway) {
  ScratchDir data;
  // Wall time for the schedule is this variable, separate from the loop's virtual clock. The
  // notice is due at 1000 + 60 = 1060, while its removal runs on the loop's timers, hence the
  // runFor below.
  double now = 1000;
  LocalNotifications n(*loop, log, data.path(), view, [&] { return now; });
  n.schedule(60, {"Connect your account", 0, "alarm.caf", {{"foo", "dropboxConnect"}}});
  loop->step();
  EXPECT_FALSE(view->notice());
  now = 1060;
  loop->step();
  ASSERT_TRUE(view->notice());
  loop->runFor(GroupSdkView::kNoticeMs + 100);
  EXPECT_FALSE(view->notice());
}

// --- game network ---

TEST_F(SdkTest, GameNetworkInitAnswersSuccessOrTheConfiguredError) {
  GameNetwork gn(*loop);
  std::vector<GameNetworkEvent> got;
  auto keep = [&](const GameNetworkEvent& e) { got.push_back(e); };
  gn.request("login", {{"userInitiated", true}}, keep);
  // Arms a failure for the next init only: the second init further down succeeds without anything
  // being reset.
  gn.failInit(6, "sign-in failed");
  gn.init("google", keep);
  gn.request("unlockAchievement",
             achievementParams("newplayer", true, {{"newplayer", "CgkI0123456789abcd"}}), keep);
  EXPECT_TRUE(got.empty());
  loop->step();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_TRUE(got[0].isError);  // before init
  EXPECT_EQ(got[1].name, "init");
  EXPECT_TRUE(got[1].isError);
  EXPECT_EQ(got[1].errorCode, 6);
  EXPECT_TRUE(got[2].isError);  // the failed init left it unusable
  EXPECT_TRUE(gn.achievements().empty());

  got.clear();
  gn.init("google", keep);
  gn.request("login", {{"userInitiated", true}}, keep);
  gn.request("unlockAchievement",
             achievementParams("newplayer", true, {{"newplayer", "CgkI0123456789abcd"}}), keep);
  // The id map is empty, so the Android identifier comes out empty and the request is answered
  // with an error; the achievement list must not gain an entry.
  gn.request("unlockAchievement", achievementParams("gamestudio", true, {}), keep);
  loop->step();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_FALSE(got[0].isError);
  EXPECT_FALSE(got[1].isError);
  EXPECT_FALSE(got[2].isError);
  EXPECT_TRUE(got[3].isError);  // no Android id in the settings
  EXPECT_EQ(gn.achievements(), std::vector<std::string>{"CgkI0123456789abcd"});
}

// The bool selects Android. Without it the identifier is a fixed prefix plus the name and the map
// is ignored; with it the map decides, and a name missing there gives an empty string.
TEST(GameNetworkIds, IdentifierAndParamsFollowThePlatform) {
  const std::map<std::string, std::string> ids = {{"connectdropbox", "CgkIabcdefghijklmn"}};
  EXPECT_EQ(gameNetworkIdentifier("connectdropbox", false, ids),
            "com.kelvaro.vorstelsimulator.connectdropbox");
  EXPECT_EQ(gameNetworkIdentifier("connectdropbox", true, ids), "CgkIabcdefghijklmn");
  EXPECT_EQ(gameNetworkIdentifier("numberofplays", true, ids), "");
  EXPECT_EQ(achievementParams("connectdropbox", false, ids),
            (nlohmann::json{{"achievement",
                             {{"identifier", "com.kelvaro.vorstelsimulator.connectdropbox"},
                              {"percentComplete", 100},
                              {"showsCompletionBanner", true}}}}));
  // On Android the identifier is the sole field; the percentage and banner flag belong to the
  // other form.
  EXPECT_EQ(achievementParams("connectdropbox", true, ids),
            (nlohmann::json{{"achievement", {{"identifier", "CgkIabcdefghijklmn"}}}}));
  EXPECT_EQ(highScoreParams("numberofplays", 12, false, ids),
            (nlohmann::json{
                {"localPlayerScore",
                 {{"category", "com.kelvaro.vorstelsimulator.numberofplays"}, {"value", 12}}}}));
}

// --- analytics ---

TEST_F(SdkTest, AnalyticsAppendsEventsWithoutTheKey) {
  ScratchDir data;
  const std::string key = "ABCDEFGHIJ0123456789";
  Analytics a(data.file("analytics"), log);
  // Logged before the key is set, so it must be dropped and not saved for later: the name is
  // absent from the expected list.
  a.logEvent("beforeInit");
  a.init(key);
  a.logEvent("gameSimulated");
  a.logEvent("trendingSimulated-Space Ball");
  Analytics again(data.file("analytics"), log);  // a later run appends
  again.init(key);
  again.logEvent("todaysSimulated-Jump");

  // Reads through the first object's path and still finds the event of the second, so both write
  // to one file. It holds one JSON object per line.
  std::istringstream lines(readFile(a.eventLogPath()));
  std::vector<std::string> names;
  for (std::string line; std::getline(lines, line);) {
    auto j = nlohmann::json::parse(line);
    names.push_back(j["event"]);
    EXPECT_EQ(line.find(key), std::string::npos);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"gameSimulated", "trendingSimulated-Space Ball",
                                             "todaysSimulated-Jump"}));
  EXPECT_EQ(a.apiKey(), key);
  for (const auto& line : log.captured()) EXPECT_EQ(line.find(key), std::string::npos);
}

// --- push ---

TEST_F(SdkTest, PushWaitsForInitAndReadsDeveloperFiles) {
  Push push(*loop, log);
  struct Got {
    std::string message;
    nlohmann::json extra;
    bool active;
  };
  std::vector<Got> got;
  // Arrives before any listener exists. It has to be held through the step and handed over once
  // init has supplied one.
  push.deliver("early", {{"coins", 5}}, false);
  loop->step();
  EXPECT_TRUE(got.empty());
  push.init("3f2504e0-4f89-11d3-9a0c-0305e82c3301", "12345678901",
            [&](const std::string& m, const nlohmann::json& x, bool a) {
              got.push_back({m, x, a});
            });
  EXPECT_TRUE(got.empty());  // answered on the event thread
  loop->step();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].extra["coins"], 5);

  ScratchDir files;
  files.put(
      "gift.json",
      R"({"message": "Gift!", "additionalData": {"coins": "5", "coinsMessage": "Hello"}, "isActive": true})");
  files.put("plain.json", R"({"message": "News"})");
  files.put("bad.json", R"({"message": 5})");
  files.put("broken.json", R"({"message": )");
  // The accepted files cover a full message and one with only a text; the refused ones a message
  // of the wrong type, cut-off JSON and a missing file. A refusal returns false and delivers
  // nothing, so got grows from 1 to 3.
  EXPECT_TRUE(push.deliverFromFile(files.file("gift.json")));
  EXPECT_TRUE(push.deliverFromFile(files.file("plain.json")));
  EXPECT_FALSE(push.deliverFromFile(files.file("bad.json")));
  EXPECT_FALSE(push.deliverFromFile(files.file("broken.json")));
  EXPECT_FALSE(push.deliverFromFile(files.file("missing.json")));
  EXPECT_TRUE(log.contains("bad.json"));
  loop->step();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[1].message, "Gift!");
  EXPECT_EQ(got[1].extra["coinsMessage"], "Hello");
  EXPECT_TRUE(got[1].active);
  // Fields left out of the file get defaults: null extra data and not active.
  EXPECT_TRUE(got[2].extra.is_null());
  EXPECT_FALSE(got[2].active);
  for (const auto& line : log.captured()) EXPECT_EQ(line.find("3f2504e0"), std::string::npos);
}

// Hostile push files are refused with a console line naming the file, without reading
// without end or recursing through the stack.
TEST_F(SdkTest, PushFilesMustBeSmallRegularAndShallow) {
  Push push(*loop, log);
  int delivered = 0;
  push.init("", "", [&](const std::string&, const nlohmann::json&, bool) { ++delivered; });
  ScratchDir files;
  const std::size_t deep = 100000;
  files.put("deep.json", R"({"additionalData": {"x": )" + std::string(deep, '[') +
                             std::string(deep, ']') + "}}");
  // The text alone is as long as the limit, so the JSON around it pushes the file over.
  files.put("big.json", R"({"message": ")" + std::string(kMaxPushFileBytes, 'x') + R"("})");
  // 1e999 is valid JSON syntax but too large for a double, so the parser fails on range, not on
  // grammar.
  files.put("overflow.json", R"({"additionalData": {"coins": 1e999}})");
  std::filesystem::create_directory(files.file("folder.json"));
  for (const std::string& path :
       {std::string("/dev/zero"), files.file("deep.json"), files.file("big.json"),
        files.file("overflow.json"), files.file("folder.json")}) {
    SCOPED_TRACE(path);
    // Cleared on each pass so that the line found below was written for this path.
    log.clearCaptured();
    EXPECT_FALSE(push.deliverFromFile(path));
    EXPECT_TRUE(log.contains(path));
  }
  // Within the bound it is read, and a deep value handed over in code is dropped too.
  files.put("ok.json", R"({"additionalData": {"x": )" + std::string(kMaxJsonDepth - 2, '[') +
                           std::string(kMaxJsonDepth - 2, ']') + "}}");
  // Two objects enclose the arrays, so kMaxJsonDepth - 2 arrays bring the nesting to exactly the
  // limit, which is still accepted.
  EXPECT_TRUE(push.deliverFromFile(files.file("ok.json")));
  nlohmann::json nested = 1;
  // Each turn wraps the value in one more array, giving 200 levels, above the limit. If this were
  // delivered the final count would be 2 instead of 1.
  for (int i = 0; i < 200; ++i) nested = nlohmann::json::array({std::move(nested)});
  push.deliver("deep", {{"x", nested}}, true);
  loop->step();
  EXPECT_EQ(delivered, 1);
}

// --- local notifications ---

TEST_F(SdkTest, LocalNotificationsLastAcrossRunsAndFireOnce) {
  ScratchDir data;
  double now = 5000;
  auto clock = [&] { return now; };
  NotificationOptions reminder{"Connect your Dropbox account and start developing awesome games!",
                               0,
                               "alarm.caf",
                               {{"foo", "dropboxConnect"}}};
  {
    // Scoped so that the first object is gone before the next is built, which then can know the
    // two entries only from the data directory.
    LocalNotifications first(*loop, log, data.path(), nullptr, clock);
    first.schedule(86400, reminder);
    first.schedule(60, reminder);
  }
  // The next run finds both.
  LocalNotifications n(*loop, log, data.path(), nullptr, clock);
  ASSERT_EQ(n.scheduled().size(), 2u);
  // Both entries were made from the same options, so these checks do not depend on the order of
  // the list.
  EXPECT_EQ(n.scheduled()[1].options.custom["foo"], "dropboxConnect");
  EXPECT_EQ(n.scheduled()[1].options.sound, "alarm.caf");
  // The short reminder is due at 5000 + 60 = 5060. One second earlier nothing may fire; at exactly
  // 5060 it must, and the second step there must not repeat it.
  now = 5059;
  loop->step();
  EXPECT_FALSE(log.contains("Local notification:"));
  now = 5060;
  loop->step();
  loop->step();
  int shown = 0;
  // The comparison binds tighter than +=, so each matching line adds 1.
  for (const auto& line : log.captured()) shown += line == "Local notification: " + reminder.alert;
  EXPECT_EQ(shown, 1);
  ASSERT_EQ(n.scheduled().size(), 1u);
  {
    // Reads the file again while n is alive: firing must have removed the entry on disk too, or
    // the next run would show it again.
    LocalNotifications reread(*loop, log, data.path(), nullptr, clock);
    EXPECT_EQ(reread.scheduled().size(), 1u);
  }
  n.cancelAll();
  LocalNotifications after(*loop, log, data.path(), nullptr, clock);
  EXPECT_TRUE(after.scheduled().empty());
  // Only the schedule file is there: every write went through a temporary file and a rename.
  EXPECT_EQ(data.list(), std::vector<std::string>{"localNotifications.json"});
}

TEST_F(SdkTest, UnreadableScheduleFileStartsEmpty) {
  ScratchDir data;
  // JSON cut off in the middle of an entry. It must cost the old schedule and a log line, but not
  // the ability to schedule.
  data.put("localNotifications.json", "{\"notifications\": [ {\"id\": ");
  LocalNotifications n(*loop, log, data.path(), nullptr, [] { return 0.0; });
  EXPECT_TRUE(n.scheduled().empty());
  EXPECT_TRUE(log.contains("unreadable"));
  n.schedule(10, {});
  // Built without a step in between, so schedule() itself must have replaced the damaged file with
  // a readable one.
  LocalNotifications again(*loop, log, data.path(), nullptr, [] { return 0.0; });
  EXPECT_EQ(again.scheduled().size(), 1u);
}

}  // namespace
}  // namespace vs
