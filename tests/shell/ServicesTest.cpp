// The app's start-up wiring of its services: push, game network, ad mediation and its
// parameter file, the game-file downloads, and what never reaches a log.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Assembly.h"
#include "app/HeadlessDriver.h"
#include "shell/App.h"
#include "shell/ServiceSteps.h"
#include "shell/helperFunctions.h"
#include "support/LoopbackHttp.h"
#include "support/TestApp.h"

namespace vs {
namespace {

using TempDir = test::ScratchDir;

// The two platform branches carry different numbers on purpose: range 1 to 40 with ratio 70 for
// iOS, range 1 to 100 with ratio 20 for Android. Code that reads the wrong branch therefore fails
// the comparison instead of passing by luck.
const char* kParameters = R"(<?xml version="1.0"?>
<root><a/><b/><c/>
  <ios><n><x network="vungle" startValue="1" endValue="40"/></n>
    <r><x type="showAd" value="70"/></r><r><x type="showBannerAd" value="50"/></r></ios>
  <android><n><x network="admob" startValue="1" endValue="100"/></n>
    <r><x type="showAd" value="20"/></r><r><x type="showBannerAd" value="30"/></r></android>
</root>)";

// Each test gets a fresh fixture and with it a fresh scratch folder. The apps are locals of the
// test body, so they are destroyed before the folder member is.
class ServicesTest : public ::testing::Test {
 protected:
  // Returns an app that is assembled but not booted, so a test can still prepare fakes or look at
  // the folder before the start. A settings text that does not load is reported with EXPECT,
  // because the ASSERT macros cannot be used in a function that returns a value.
  std::unique_ptr<App> makeApp(const std::string& platform, const std::string& settingsJson) {
    AppOptions o = test::testOptions(dir.path(), platform);
    std::string err;
    EXPECT_TRUE(o.settings.loadText(settingsJson, "test settings", err)) << err;
    auto made = std::make_unique<App>(std::move(o));
    assemble(*made);
    return made;
  }
  // Steps the loop until the condition holds (network replies take real time).
  template <typename Pred>
  bool stepUntil(App& a, Pred done, int maxFrames = 3000) {
    // The condition is checked before each step, so one that already holds costs no frame. After
    // the last frame it is evaluated once more, and that result is returned; the frame limit turns
    // a reply that never comes into a failed test instead of a hang.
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
  // The same file is served to both platforms, and only the platform name decides which branch
  // ends up in the ad state.
  for (const Case& c : {Case{"Android", {1, 100}, "admobRange", 20},
                        Case{"iPhone OS", {1, 40}, "vungleRange", 70}}) {
    // A folder for each case: with a shared one, the second pass would find the parameter file the
    // first pass had already stored, and the fileExists check below would prove nothing.
    TempDir caseDir;
    AppOptions o = test::testOptions(caseDir.path(), c.platform);
    std::string err;
    ASSERT_TRUE(o.settings.loadText(R"({"gameStoreUrl": ")" + server.url("") + R"("})", "t", err))
        << err;
    App a(std::move(o));
    assemble(a);
    a.boot();
    // The log line is the signal that the download is complete; before it appears the ad state may
    // still hold its defaults.
    ASSERT_TRUE(stepUntil(a, [&] { return a.log.contains("has downloaded"); })) << c.platform;
    auto ads = a.mAdNetworks->stateJson();
    EXPECT_EQ(ads[c.network], c.range) << c.platform;
    EXPECT_EQ(ads["showRatio"], c.showRatio) << c.platform;
    EXPECT_TRUE(a.files->fileExists("adNetworkParameters.xml", BaseDir::Documents));
  }
}

TEST_F(ServicesTest, RefusedParameterDownloadKeepsTheDefaults) {
  // The port comes from a server that is destroyed at the end of the inner block. The number is
  // well formed, but nothing listens there afterwards, so the connection is refused at once and
  // the test needs no timeout.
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
  // Without the file the range stays at 0 to 0 and the banner ratio at 100, neither of which
  // occurs for Android in kParameters.
  EXPECT_EQ(ads["admobRange"], (std::vector<double>{0, 0}));
  EXPECT_EQ(ads["showBannerAdRatio"], 100);
}

// A device without a connection fetches nothing: the ad parameters fail as a network error
// and the server never sees the request.
TEST_F(ServicesTest, NoConnectionDownloadsNoAdParameters) {
  // The server is up and holds the file, so the failure below can only come from the profile's
  // missing connection.
  loopback::LoopbackHttp server;
  ASSERT_TRUE(server.ok());
  server.put("VorstelSimulatorGameStore/adNetworkParameters.xml", kParameters);
  AppOptions o = test::testOptions(dir.path(), "Android");
  std::string err;
  ASSERT_TRUE(o.settings.loadText(R"({"gameStoreUrl": ")" + server.url("") + R"("})", "t", err))
      << err;
  // Must be set before the options are moved into the app.
  o.profile.connection = Connection::None;
  App a(std::move(o));
  assemble(a);
  a.boot();
  // The failure is not reported from inside boot but from a later frame, as a real network error
  // would be. Code waiting for the answer therefore sees the same order of events in both cases.
  EXPECT_FALSE(a.log.contains("Network error - cannot download adNetworkParameters.xml"));
  ASSERT_TRUE(stepUntil(a, [&] {
    return a.log.contains("Network error - cannot download adNetworkParameters.xml");
  }));
  EXPECT_FALSE(a.files->fileExists("adNetworkParameters.xml", BaseDir::Documents));
  EXPECT_EQ(a.mAdNetworks->stateJson()["admobRange"], (std::vector<double>{0, 0}));
}

// A download killed with the app leaves its temporary file; the next start removes it from
// the download folders and keeps everything else.
TEST_F(ServicesTest, AStartSweepsLeftoverPartialDownloads) {
  // A leftover is named with a leading dot, the target's name, then ".part-" and six characters.
  // One lies directly in Documents and the other two folders deep under tmp, so the sweep has to
  // descend.
  const std::string partial[] = {"Documents/.adNetworkParameters.xml.part-Ab12Cd",
                                 "tmp/TrendingGames/Space/.game.xml.part-000000"};
  const std::string kept[] = {"Documents/game.xml", "tmp/TrendingGames/Space/icon.png"};
  for (const auto& n : partial) {
    // This loop also creates the folders for the kept files, which are written without creating
    // any. It has to run first.
    std::filesystem::create_directories(std::filesystem::path(dir.path() + "/" + n).parent_path());
    std::ofstream(dir.path() + "/" + n) << "partial";
  }
  for (const auto& n : kept) std::ofstream(dir.path() + "/" + n) << "kept";
  // There is no boot here: the sweep has to be finished once the app is built and assembled,
  // before any new download could own a partial file.
  auto a = makeApp("Android", "{}");
  for (const auto& n : partial) EXPECT_FALSE(std::filesystem::exists(dir.path() + "/" + n)) << n;
  for (const auto& n : kept) EXPECT_TRUE(std::filesystem::exists(dir.path() + "/" + n)) << n;
}

TEST_F(ServicesTest, AndroidShowsTheBannerAtStartAndTheOnboardingHidesIt) {
  auto a = makeApp("Android", "{}");
  a->boot();
  std::vector<std::string> bannerCalls;
  // Other ad calls are filtered out and the order is kept. Only the first and the last entry are
  // checked below, so further show and hide calls in between are allowed.
  for (const auto& c : a->ads->calls())
    if (c.name == "show" || c.name == "hide") bannerCalls.push_back(c.name);
  ASSERT_GE(bannerCalls.size(), 2u);
  EXPECT_EQ(bannerCalls[0], "show");
  EXPECT_EQ(bannerCalls.back(), "hide");
  // A hidden banner is JSON null in the state, not a missing or empty name.
  EXPECT_EQ(a->mAdNetworks->stateJson()["banner"], nullptr);
}

TEST_F(ServicesTest, PushWithCoinsShowsTheGiftAlert) {
  auto a = makeApp("Android", "{}");
  a->boot();
  // The alert takes its title from coinsMessage and its text from coins. The push is delivered
  // first and the loop stepped once before the alert is looked at.
  a->mGameThrive->deliver("hello", {{"coins", 5}, {"coinsMessage", "A present"}}, true);
  a->loop->step();
  const Alert* al = a->alerts->open();
  ASSERT_TRUE(al);
  EXPECT_EQ(al->title, "A present");
  EXPECT_EQ(al->message, "Here are your gift 5 coins");
  EXPECT_EQ(al->buttons, std::vector<std::string>{"Get!"});
  // Buttons are counted from 1. Pressing closes the alert, so the next check cannot see this one
  // again.
  a->alerts->press(1);

  // As it came: a text stays a text; no coins, no alert.
  a->mGameThrive->deliver("", {{"coins", "007"}}, false);
  a->loop->step();
  ASSERT_TRUE(a->alerts->open());
  // The zeros survive because the text is inserted as received; a conversion to a number would
  // give "7".
  EXPECT_EQ(a->alerts->open()->message, "Here are your gift 007 coins");
  a->alerts->press(1);
  // Two pushes share one frame, the first with data but no coins and the second with null data.
  // Neither may open an alert or disturb the other.
  a->mGameThrive->deliver("news", {{"other", 1}}, true);
  a->mGameThrive->deliver("news", nullptr, true);
  a->loop->step();
  EXPECT_FALSE(a->alerts->open());
}

// Only coins that are a number (or a text that reads as one) give the alert.
TEST_F(ServicesTest, PushWithoutUsableCoinsShowsNoAlert) {
  auto a = makeApp("Android", "{}");
  a->boot();
  // Zero is a number and so gives an alert, while true, null, arrays, objects and non-numeric
  // texts do not. For 2.5 the message reads "Here are your gift 2.5 coins", without padding zeros.
  const struct {
    nlohmann::json coins;
    const char* shown;  // nullptr: no alert
  } cases[] = {
      {nullptr, nullptr},
      {true, nullptr},
      {"abc", nullptr},
      {"", nullptr},
      {nlohmann::json::array({1}), nullptr},
      {nlohmann::json::object(), nullptr},
      {"12", "12"},
      {2.5, "2.5"},
      {0, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.coins.dump());
    a->mGameThrive->deliver("", {{"coins", c.coins}, {"coinsMessage", "Gift"}}, true);
    a->loop->step();
    if (!c.shown) {
      EXPECT_FALSE(a->alerts->open());
      continue;
    }
    ASSERT_TRUE(a->alerts->open());
    EXPECT_EQ(a->alerts->open()->message, std::string("Here are your gift ") + c.shown + " coins");
    // Closes the alert so that the next case starts with none open.
    a->alerts->press(1);
  }
}

TEST_F(ServicesTest, GameNetworkInitByPlatform) {
  {
    auto a = makeApp("Android", "{}");
    // Armed before boot, because the initialisation it has to fail belongs to the start.
    a->mGameNetwork->failInit(42, "no service");
    a->boot();
    a->loop->step();
    a->loop->step();
    EXPECT_TRUE(a->log.contains("Error Code: 42"));
    // A failed initialisation must not be followed by the login request, which the next block
    // shows after a successful one.
    for (const auto& c : a->mGameNetwork->calls()) EXPECT_NE(c.name, "request");
  }
  {
    TempDir other;
    App a(test::testOptions(other.path(), "Android"));
    assemble(a);
    a.boot();
    // The result is ignored, since the assertion on the next line reports too few calls. Ten
    // frames are enough here because no real network reply is awaited.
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
  assemble(ios);
  ios.boot();
  ios.loop->step();
  ios.loop->step();
  ASSERT_FALSE(ios.mGameNetwork->calls().empty());
  // value() falls back to an empty string, so a missing provider shows up as a failed comparison
  // instead of an exception.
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
    // cancelDownloads works from this list. The manifest download below is deliberately left out
    // of it and therefore has to survive the cancel.
    a->g.mNetworkRequestIdList.push_back(id);
  }
  a->net->download(server.url("/manifest.xml"), tmp + "/manifest.xml",
                   [&](const NetEvent& e) { manifestDone = e.phase == "ended" && !e.isError; });
  a->loop->step();
  cancelDownloads();
  EXPECT_TRUE(a->g.mNetworkRequestIdList.empty());
  // Waiting for the manifest also gives the cancelled downloads time to report by mistake, so
  // their answers are counted only afterwards.
  ASSERT_TRUE(stepUntil(*a, [&] { return manifestDone; }));
  EXPECT_EQ(gameFileAnswers, 0);
  EXPECT_FALSE(a->files->fileExists("file0", BaseDir::Temporary));
  cancelDownloads();  // an empty list only stays empty
  EXPECT_TRUE(a->g.mNetworkRequestIdList.empty());
}

// A returning start with nothing changed loads its boxes and saves them back as they were:
// the database file stays exactly as the first start left it.
TEST_F(ServicesTest, AReturningStartWritesNoBox) {
  const std::string db = dir.path() + "/boxes.sqlite";
  // Takes the bytes together with the modification time in nanoseconds. Comparing bytes alone
  // would miss a rewrite with identical content.
  auto snapshot = [&] {
    struct stat st {};
    ::stat(db.c_str(), &st);
    return std::make_pair(test::readBytes(db),
                          st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec);
  };
  // Both platforms use the same folder, so the second pass begins on the database of the first.
  // The snapshot is taken after each pass's own first start, which may still write.
  for (const char* platform : {"Android", "iPhone OS"}) {
    {
      // The inner block destroys the app, so whatever it writes while closing is already in the
      // snapshot.
      auto a = makeApp(platform, "{}");
      a->boot();
      a->loop->step();
    }
    const auto before = snapshot();
    ASSERT_FALSE(before.first.empty());
    {
      auto a = makeApp(platform, "{}");
      a->boot();
      a->loop->step();
    }
    // Compared inside EXPECT_TRUE so that a failure prints the short message instead of the whole
    // database.
    EXPECT_TRUE(snapshot() == before) << platform << ": the second start wrote the database";
  }
}

// Options given an empty value, and files that are no regular files of bounded size, stop
// the program with an error instead of starting the window or reading without end.
TEST_F(ServicesTest, EmptyOptionValuesAndEndlessFilesAreRefused) {
  const std::string program = std::string(VS_BINARY_DIR) + "/vorstel-simulator";
  std::ofstream(dir.path() + "/script.txt") << "state\n";
  const std::string script = dir.path() + "/script.txt";
  const std::string data = dir.path() + "/data";
  const std::vector<std::vector<std::string>> cases = {
      {"--dump-project", ""},
      {"--headless", "--script", script, "--push", ""},
      {"--headless", "--script", ""},
      {"--headless", "--script", "/dev/zero"},
      {"--headless", "--script", script, "--settings", "/dev/zero"},
      {"--headless", "--script", script, "--push", "/dev/zero"},
      {"--headless", "--script", script, "--language", ""},
  };
  // Every case runs the built program as a child process with one bad argument; the script file
  // itself is valid, so only that argument can cause the refusal.
  for (const auto& args : cases) {
    std::vector<std::string> argv{program, "--data-dir", data};
    argv.insert(argv.end(), args.begin(), args.end());
    SCOPED_TRACE(::testing::PrintToString(args));
    const int status = loopback::runProgram(argv);
    // Two checks are needed: a non-zero status alone would also accept a program that was killed
    // for reading without end, which is reported as -1.
    EXPECT_NE(status, 0);
    EXPECT_NE(status, -1) << "killed or not run";
  }
  // The same script runs when nothing is wrong.
  EXPECT_EQ(loopback::runProgram({program, "--data-dir", data, "--headless", "--script", script}),
            0);

  // The headless step reads its file with the same bound.
  auto a = makeApp("Android", "{}");
  a->boot();
  std::istringstream steps("push /dev/zero\n");
  std::ostringstream out;
  // Here the bound is reached through a script step inside a running app, not through an option.
  // The step has to fail the script, and the log has to name the file.
  EXPECT_NE(runScript(*a, steps, out), 0);
  EXPECT_TRUE(a->log.contains("/dev/zero"));
}

TEST_F(ServicesTest, NoIdKeyOrSignatureInTheLogsOrTheDataFolder) {
  // The values differ from one another, so the one printed on failure tells which setting was
  // written out.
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
  // A resume and an analytics event make the services work after the start as well, so the search
  // covers more than the start-up messages.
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
