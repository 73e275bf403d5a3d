// The app's start-up wiring of its services: push, game network, ad mediation and its
// parameter file, the game-file downloads, and what never reaches a log.
#include <gtest/gtest.h>

#include <fstream>

#include "shell/App.h"
#include "shell/ServiceSteps.h"
#include "shell/helperFunctions.h"
#include "support/LoopbackHttp.h"
#include "support/TestApp.h"

namespace vs {
namespace {

using TempDir = test::ScratchDir;

const char* kParameters = R"(<?xml version="1.0"?>
<root><a/><b/><c/>
  <ios><n><x network="vungle" startValue="1" endValue="40"/></n>
    <r><x type="showAd" value="70"/></r><r><x type="showBannerAd" value="50"/></r></ios>
  <android><n><x network="admob" startValue="1" endValue="100"/></n>
    <r><x type="showAd" value="20"/></r><r><x type="showBannerAd" value="30"/></r></android>
</root>)";

class ServicesTest : public ::testing::Test {
 protected:
  std::unique_ptr<App> makeApp(const std::string& platform, const std::string& settingsJson) {
    AppOptions o = test::testOptions(dir.path(), platform);
    std::string err;
    EXPECT_TRUE(o.settings.loadText(settingsJson, "test settings", err)) << err;
    return std::make_unique<App>(std::move(o));
  }
  // Steps the loop until the condition holds (network replies take real time).
  template <typename Pred>
  bool stepUntil(App& a, Pred done, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames && !done(); ++i) a.loop->step();
    return done();
  }
  TempDir dir;
};

TEST_F(ServicesTest, AdParametersArriveFromTheGameStoreByPlatform) {
  loopback::LoopbackHttp server;
  ASSERT_TRUE(server.ok());
  server.put("VorstelSimulatorGameStore/adNetworkParameters.xml", kParameters);
  struct Case {
    const char* platform;
    std::vector<double> range;  // the network that has one
    const char* network;
    double showRatio;
  };
  for (const Case& c : {Case{"Android", {1, 100}, "admobRange", 20},
                        Case{"iPhone OS", {1, 40}, "vungleRange", 70}}) {
    TempDir caseDir;
    AppOptions o = test::testOptions(caseDir.path(), c.platform);
    std::string err;
    ASSERT_TRUE(o.settings.loadText(R"({"gameStoreUrl": ")" + server.url("") + R"("})", "t", err))
        << err;
    App a(std::move(o));
    a.boot();
    ASSERT_TRUE(stepUntil(a, [&] { return a.log.contains("has downloaded"); })) << c.platform;
    auto ads = a.mAdNetworks->stateJson();
    EXPECT_EQ(ads[c.network], c.range) << c.platform;
    EXPECT_EQ(ads["showRatio"], c.showRatio) << c.platform;
    EXPECT_TRUE(a.files->fileExists("adNetworkParameters.xml", BaseDir::Documents));
  }
}

TEST_F(ServicesTest, RefusedParameterDownloadKeepsTheDefaults) {
  int port;
  {
    loopback::LoopbackHttp gone;
    port = gone.port();
  }
  auto a =
      makeApp("Android", R"({"gameStoreUrl": "http://127.0.0.1:)" + std::to_string(port) + R"("})");
  a->boot();
  ASSERT_TRUE(stepUntil(*a, [&] {
    return a->log.contains("Network error - cannot download adNetworkParameters.xml");
  }));
  auto ads = a->mAdNetworks->stateJson();
  EXPECT_EQ(ads["admobRange"], (std::vector<double>{0, 0}));
  EXPECT_EQ(ads["showBannerAdRatio"], 100);
}

TEST_F(ServicesTest, AndroidShowsTheBannerAtStartAndTheOnboardingHidesIt) {
  auto a = makeApp("Android", "{}");
  a->boot();
  std::vector<std::string> bannerCalls;
  for (const auto& c : a->ads->calls())
    if (c.name == "show" || c.name == "hide") bannerCalls.push_back(c.name);
  ASSERT_GE(bannerCalls.size(), 2u);
  EXPECT_EQ(bannerCalls[0], "show");
  EXPECT_EQ(bannerCalls.back(), "hide");
  EXPECT_EQ(a->mAdNetworks->stateJson()["banner"], nullptr);
}

TEST_F(ServicesTest, PushWithCoinsShowsTheGiftAlert) {
  auto a = makeApp("Android", "{}");
  a->boot();
  a->mGameThrive->deliver("hello", {{"coins", 5}, {"coinsMessage", "A present"}}, true);
  a->loop->step();
  const Alert* al = a->alerts->open();
  ASSERT_TRUE(al);
  EXPECT_EQ(al->title, "A present");
  EXPECT_EQ(al->message, "Here are your gift 5 coins");
  EXPECT_EQ(al->buttons, std::vector<std::string>{"Get!"});
  a->alerts->press(1);

  // As it came: a text stays a text; no coins, no alert.
  a->mGameThrive->deliver("", {{"coins", "007"}}, false);
  a->loop->step();
  ASSERT_TRUE(a->alerts->open());
  EXPECT_EQ(a->alerts->open()->message, "Here are your gift 007 coins");
  a->alerts->press(1);
  a->mGameThrive->deliver("news", {{"other", 1}}, true);
  a->mGameThrive->deliver("news", nullptr, true);
  a->loop->step();
  EXPECT_FALSE(a->alerts->open());
}

TEST_F(ServicesTest, GameNetworkInitByPlatform) {
  {
    auto a = makeApp("Android", "{}");
    a->mGameNetwork->failInit(42, "no service");
    a->boot();
    a->loop->step();
    a->loop->step();
    EXPECT_TRUE(a->log.contains("Error Code: 42"));
    for (const auto& c : a->mGameNetwork->calls()) EXPECT_NE(c.name, "request");
  }
  {
    TempDir other;
    App a(test::testOptions(other.path(), "Android"));
    a.boot();
    stepUntil(
        a, [&] { return a.mGameNetwork->calls().size() >= 2; }, 10);
    ASSERT_GE(a.mGameNetwork->calls().size(), 2u);
    EXPECT_EQ(a.mGameNetwork->calls()[0].name, "init");
    EXPECT_EQ(a.mGameNetwork->calls()[1].name, "request");
    EXPECT_EQ(a.mGameNetwork->calls()[1].args["command"], "login");
    EXPECT_EQ(a.mGameNetwork->calls()[1].args["params"]["userInitiated"], true);
  }
  TempDir third;
  App ios(test::testOptions(third.path(), "iPhone OS"));
  ios.boot();
  ios.loop->step();
  ios.loop->step();
  ASSERT_FALSE(ios.mGameNetwork->calls().empty());
  EXPECT_EQ(ios.mGameNetwork->calls()[0].args.value("provider", ""), "gamecenter");
}

TEST_F(ServicesTest, CancelDownloadsStopsGameFilesOnly) {
  loopback::LoopbackHttp server("http_faults.py");
  ASSERT_TRUE(server.ok());
  server.put("manifest.xml", "<files/>");
  auto a = makeApp("Android", "{}");
  a->boot();
  int gameFileAnswers = 0;
  bool manifestDone = false;
  const std::string tmp = a->files->directory(BaseDir::Temporary);
  for (int i = 0; i < 2; ++i) {
    auto id = a->net->download(server.url("/stall"), tmp + "/file" + std::to_string(i),
                               [&](const NetEvent& e) { gameFileAnswers += e.phase == "ended"; });
    a->g.mNetworkRequestIdList.push_back(id);
  }
  a->net->download(server.url("/manifest.xml"), tmp + "/manifest.xml",
                   [&](const NetEvent& e) { manifestDone = e.phase == "ended" && !e.isError; });
  a->loop->step();
  cancelDownloads();
  EXPECT_TRUE(a->g.mNetworkRequestIdList.empty());
  ASSERT_TRUE(stepUntil(*a, [&] { return manifestDone; }));
  EXPECT_EQ(gameFileAnswers, 0);
  EXPECT_FALSE(a->files->fileExists("file0", BaseDir::Temporary));
  cancelDownloads();  // an empty list only stays empty
  EXPECT_TRUE(a->g.mNetworkRequestIdList.empty());
}

TEST_F(ServicesTest, NoIdKeyOrSignatureInTheLogsOrTheDataFolder) {
  const std::vector<std::string> secrets = {
      "PUSHAPPID-1234-5678",      "ANDROIDANALYTICS0001",
      "IOSANALYTICSKEY00002",     "cb0123456789abcdef0123456789abcdef012345",
      "vungle00000000000000abcd", "ca-app-pub-1111111111111111/2222222222"};
  const std::string json = R"({"pushAppId": ")" + secrets[0] + R"(", "analyticsKeyAndroid": ")" +
                           secrets[1] + R"(", "analyticsKeyIos": ")" + secrets[2] +
                           R"(", "chartboostAndroidAppSignature": ")" + secrets[3] +
                           R"(", "vungleAndroidAppID": ")" + secrets[4] +
                           R"(", "admobAndroidBannerAppID": ")" + secrets[5] + R"("})";
  auto a = makeApp("Android", json);
  a->boot();
  a->input->system("applicationResume");
  a->mFlurry->logEvent("trendingSimulated-Game");
  for (int i = 0; i < 5; ++i) a->loop->step();
  for (const auto& s : secrets) {
    EXPECT_FALSE(a->log.contains(s)) << s;
    EXPECT_FALSE(test::anyFileContains(dir.path(), s)) << s;
  }
}

}  // namespace
}  // namespace vs
