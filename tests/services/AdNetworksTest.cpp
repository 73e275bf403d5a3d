/*
 * Drives AdNetworks against an AdsLibrary and a Chartboost that record each call made to them,
 * with scripted random draws and a loop that the tests step by hand. A test usually builds its
 * object with make, sets ranges and ratios directly or lets them come from a parameter file,
 * queues the draws, and then checks the recorded calls, the log and stateJson. Parameter files
 * arrive either through a real download from a loopback server or through a faked "ended" event.
 * Draws must be queued before the call that uses them, and provider answers are seen after a loop
 * step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Loop.h"
#include "platform/core/Random.h"
#include "platform/net/Net.h"
#include "services/AdNetworks.h"
#include "support/LoopbackHttp.h"

namespace vs {
namespace {

using loopback::LoopbackHttp;
using loopback::readFile;
using loopback::ScratchDir;
using loopback::stepUntil;
using Range = AdNetworks::Range;
using LoadedAd = AdNetworks::LoadedAd;

// Installation settings of the test: every id and signature distinct, so that a leak of
// any of them into the console is caught.
const std::vector<std::pair<std::string, std::string>> kIds = {
    {"vungleIosAppID", "5a1b2c3d4e5f60718293a4b1"},
    {"vungleAndroidAppID", "5a1b2c3d4e5f60718293a4b2"},
    {"admobIosBannerAppID", "ca-app-pub-1234567890123401/1000000001"},
    {"admobAndroidBannerAppID", "ca-app-pub-1234567890123402/1000000002"},
    {"admobIosInterstitialAppID", "ca-app-pub-1234567890123403/1000000003"},
    {"admobAndroidInterstitialAppID", "ca-app-pub-1234567890123404/1000000004"},
    {"chartboostIosAppID", "6b1b2c3d4e5f60718293a4c1"},
    {"chartboostAndroidAppID", "6b1b2c3d4e5f60718293a4c2"},
    {"chartboostIosAppSignature", "f00dfeedf00dfeedf00dfeedf00dfeedf00d0001"},
    {"chartboostAndroidAppSignature", "f00dfeedf00dfeedf00dfeedf00dfeedf00d0002"},
};

std::string id(const std::string& name) {
  // Serves both as the lookup handed to AdNetworkIds::fromSettings and as the source of expected
  // values, so tests compare by setting name and never repeat an id. A name that is not in kIds
  // gives an empty string, not an error.
  for (const auto& [k, v] : kIds)
    if (k == name) return v;
  return {};
}

// Built from the source directory macro, so the tests find the file whatever directory they are
// started from.
std::string fixture() {
  return readFile(std::string(VS_SOURCE_DIR) + "/tests/services/data/adNetworkParameters.xml");
}

// Member order matters here: loop comes before ads and chartboost, which take a reference to it,
// and ad comes last so that it is destroyed first, while the services and fields it was given
// still exist.
class AdNetworksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log.setSink(nullptr);
    // The checks with log.contains and log.captured read these kept lines, so capture must be on
    // before anything is logged.
    log.setCapture(true);
  }

  // Builds and initialises an AdNetworks for one platform. It may be called again within a test:
  // the earlier object is destroyed, so references to it become invalid, while ads, chartboost,
  // docs, content, bannerHeight and saves carry over with whatever state they have.
  AdNetworks& make(bool android) {
    AdNetworks::Config c;
    c.android = android;
    c.documentsDir = docs.path();
    // Passed as a callback, so a test can change content after make and the next banner request
    // sees the new size.
    c.contentSize = [this] { return content; };
    c.bannerHeight = &bannerHeight;
    c.saveInfo = [this] { ++saves; };
    c.addSystemListener = [this](std::function<void(const SystemEvent&)> fn) {
      systemListeners.push_back(std::move(fn));
    };
    c.ids = AdNetworkIds::fromSettings(id);
    ad = std::make_unique<AdNetworks>(AdNetworks::Services{ads, chartboost, random, log}, c);
    ad->init();
    loop->step();  // the providers answer their init
    // Drops the calls made by init, so that tests count and index calls from their own first
    // action. This comes after the step, so calls made while handling the init answers would go
    // too.
    ads.clearCalls();
    chartboost.clearCalls();
    return *ad;
  }

  // Feeds the parameter file as if its download had just ended.
  void arrive(const std::string& xml) {
    docs.put("adNetworkParameters.xml", xml);
    NetEvent e;
    e.phase = "ended";
    e.response = docs.file("adNetworkParameters.xml");
    ad->adNetworkParametersXMLListener(e);
  }

  // Reduces recorded calls to their names in order, so one comparison checks which calls were
  // made, how many and in what sequence.
  std::vector<std::string> callNames(const std::vector<SdkCall>& calls) {
    std::vector<std::string> out;
    for (const auto& c : calls) out.push_back(c.name);
    return out;
  }

  // Searches each captured line for each full value of kIds. Lines dropped by clearCaptured are no
  // longer covered, so call this before clearing.
  void expectNoSecretInLog() {
    for (const auto& line : log.captured())
      for (const auto& [name, value] : kIds)
        EXPECT_EQ(line.find(value), std::string::npos) << name << " leaked: " << line;
  }

  std::unique_ptr<Loop> loop = Loop::makeVirtual();
  Log log;
  Random random;
  AdsLibrary ads{*loop};
  Chartboost chartboost{*loop};
  ScratchDir docs;
  std::pair<double, double> content{640, 1136};
  // Differs from the 90 that the banner placement test gives the library, so an overwrite of this
  // field is visible.
  double bannerHeight = 50;
  int saves = 0;
  std::vector<std::function<void(const SystemEvent&)>> systemListeners;
  std::unique_ptr<AdNetworks> ad;
};

// --- the parameter file, downloaded from a real server ---

struct PlatformCase {
  // One platform and the values expected after reading the fixture file; the ranges stand in the
  // order vungle, admob, chartboost, fuse.
  bool android;
  Range vungle, admob, chartboost, fuse;
  double showRatio, showBannerAdRatio;
};

// Gives failure messages a readable parameter; without an operator<< googletest falls back to
// dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const PlatformCase& c) {
  return os << (c.android ? "Android" : "iOS");
}

class AdParametersDownload : public AdNetworksTest,
                             public ::testing::WithParamInterface<PlatformCase> {};

TEST_P(AdParametersDownload, ReadsThePlatformElementByPosition) {
  const PlatformCase& p = GetParam();
  LoopbackHttp server;  // Python's http.server
  ASSERT_TRUE(server.ok());
  // The path has to match what downloadParameters requests below the base address it is given,
  // here the server's root.
  server.put("VorstelSimulatorGameStore/adNetworkParameters.xml", fixture());
  Net net(*loop, log, [] {
    NetOptions o;
    o.pollWaitMs = 5;
    return o;
  }());
  AdNetworks& a = make(p.android);
  a.downloadParameters(net, server.url("/"));
  // The completion message is the stop condition, since the ranges are checked right after it. On
  // a timeout the assertion prints the whole captured log.
  ASSERT_TRUE(stepUntil(*loop, [&] { return log.contains("has downloaded"); }))
      << ::testing::PrintToString(log.captured());

  EXPECT_EQ(a.vungleRange, p.vungle);
  EXPECT_EQ(a.admobRange, p.admob);
  EXPECT_EQ(a.chartboostRange, p.chartboost);
  EXPECT_EQ(a.fuseRange, p.fuse);
  EXPECT_EQ(a.showRatio, p.showRatio);
  EXPECT_EQ(a.showBannerAdRatio, p.showBannerAdRatio);
  EXPECT_TRUE(log.contains("Progress Phase: adNetworkParameters.xml download has began"));
  EXPECT_TRUE(log.contains("Progress Phase: adNetworkParameters.xml has downloaded"));
  // Only off Android are the results written out.
  EXPECT_EQ(log.contains("vungleRange: {1, 40}"), !p.android);
  EXPECT_EQ(log.contains("showBannerAdRatio: 50"), !p.android);
  // The download must leave the served text unchanged in the documents directory, not just parsed
  // values in memory.
  EXPECT_EQ(readFile(docs.file("adNetworkParameters.xml")), fixture());
  expectNoSecretInLog();
}

// The two rows differ in every value, so reading the wrong platform's element fails. In the
// Android row vungle {1, 60} and admob {50, 100} share 50 to 60, the overlap that a later test
// draws from.
INSTANTIATE_TEST_SUITE_P(
    Platforms, AdParametersDownload,
    ::testing::Values(PlatformCase{false, {1, 40}, {41, 80}, {81, 100}, {0, 0}, 70, 50},
                      PlatformCase{true, {1, 60}, {50, 100}, {0, 0}, {90, 95}, 80, 100}),
    [](const auto& p) { return p.param.android ? "Android" : "iOS"; });

TEST_F(AdNetworksTest, FailedParameterDownloadKeepsTheDefaults) {
  LoopbackHttp server;
  ASSERT_TRUE(server.ok());
  NetOptions o;
  o.pollWaitMs = 5;
  Net net(*loop, log, o);
  AdNetworks& a = make(false);
  // A file left by an earlier start is not read when this start's download fails.
  docs.put("adNetworkParameters.xml", fixture());
  const std::string refused = "http://127.0.0.1:" + std::to_string(loopback::unusedPort());
  // Covers two kinds of failure with the same expectations: a server that answers without having
  // the file, and a port where nothing listens.
  for (const std::string& base : {server.url(""), refused}) {
    // Without this, the error line of the first pass would satisfy the check in the second.
    log.clearCaptured();
    a.downloadParameters(net, base);  // the server has no such file: 404
    // A failed download never logs the completion message, so the wait ends when no request is
    // active any more.
    ASSERT_TRUE(stepUntil(*loop, [&] { return net.activeCount() == 0; }));
    EXPECT_TRUE(log.contains("Network error - cannot download adNetworkParameters.xml")) << base;
    EXPECT_FALSE(log.contains("has downloaded"));
    EXPECT_EQ(a.vungleRange, Range(0, 0));
    EXPECT_EQ(a.admobRange, Range(0, 0));
    EXPECT_EQ(a.chartboostRange, Range(0, 0));
    EXPECT_EQ(a.showRatio, 100);
    EXPECT_EQ(a.showBannerAdRatio, 100);
    // The failed request must not truncate or replace the file that was already there.
    EXPECT_EQ(readFile(docs.file("adNetworkParameters.xml")), fixture());
  }
  // With every range {0, 0} no draw loads anything, and every banner request shows one.
  random.script({1, 100, 50});
  a.loadAd();
  a.showAd();
  EXPECT_FALSE(a.loadedAd);
  a.showBanner();
  EXPECT_TRUE(ads.banner());
  EXPECT_EQ(callNames(chartboost.calls()), std::vector<std::string>{});
}

// --- malformed and partial parameter files ---

std::string iosFile(const std::string& platformElement) {
  return "<p><a/><b/><c/>" + platformElement + "<android/></p>";
}

struct MalformedCase {
  // The name also becomes part of the test name, so it must be unique and free of spaces and
  // punctuation. The ranges and ratios are the state expected after the file has been applied.
  const char* name;
  std::string xml;
  Range vungle, admob;
  double showRatio, showBannerAdRatio;
};

std::ostream& operator<<(std::ostream& os, const MalformedCase& c) { return os << c.name; }

class AdParametersMalformed : public AdNetworksTest,
                              public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(AdParametersMalformed, AppliesWhatIsValidAndKeepsTheRest) {
  const MalformedCase& m = GetParam();
  AdNetworks& a = make(false);
  a.admobRange = {41, 80};  // a value from before: what is not read must stay
  arrive(m.xml);
  EXPECT_EQ(a.vungleRange, m.vungle);
  EXPECT_EQ(a.admobRange, m.admob);
  EXPECT_EQ(a.showRatio, m.showRatio);
  EXPECT_EQ(a.showBannerAdRatio, m.showBannerAdRatio);
  // No case has a chartboost entry, so this range must keep its default throughout.
  EXPECT_EQ(a.chartboostRange, Range(0, 0));
}

// Three lists in order: network ranges, then the showAd ratio, then the showBannerAd ratio. There
// is no admob entry, so the preset {41, 80} must survive even a complete file.
const std::string kGoodLists =
    "<n><e network='vungle' startValue='1' endValue='40'/></n>"
    "<r><e type='showAd' value='70'/></r><r><e type='showBannerAd' value='50'/></r>";

// A number counts only if the whole text is a finite decimal: '40%', ' 1', '0x1', 'inf' and the
// overflowing '1e400' are refused, while '+1' and '4.0e1' give 1 and 40. An entry applies as a
// whole or not at all, so admob with only a startValue of 5 keeps {41, 80}. CutOff ends inside the
// name endValue of the first entry, so nothing is applied. A later bad entry does not undo an
// earlier good one, and numbers outside 1 to 100 are stored unclamped.
INSTANTIATE_TEST_SUITE_P(
    Files, AdParametersMalformed,
    ::testing::Values(
        MalformedCase{"Complete", iosFile("<x>" + kGoodLists + "</x>"), {1, 40}, {41, 80}, 70, 50},
        MalformedCase{"NotXml", "this is not xml", {0, 0}, {41, 80}, 100, 100},
        MalformedCase{"CutOff",
                      iosFile("<x>" + kGoodLists + "</x>").substr(0, 60),
                      {0, 0},
                      {41, 80},
                      100,
                      100},
        MalformedCase{"NoPlatformElement", "<p><a/><b/><c/></p>", {0, 0}, {41, 80}, 100, 100},
        MalformedCase{"EmptyPlatformElement", iosFile("<x/>"), {0, 0}, {41, 80}, 100, 100},
        MalformedCase{"OnlyNetworkList",
                      iosFile("<x><n><e network='vungle' startValue='1' endValue='40'/></n></x>"),
                      {1, 40},
                      {41, 80},
                      100,
                      100},
        MalformedCase{"NotNumbers",
                      iosFile("<x><n>"
                              "<e network='vungle' startValue='1' endValue='forty'/>"
                              "<e network='vungle' startValue='' endValue='40'/>"
                              "<e network='vungle' startValue=' 1' endValue='40'/>"
                              "<e network='vungle' startValue='1' endValue='40%'/>"
                              "<e network='vungle' startValue='inf' endValue='40'/>"
                              "<e network='vungle' startValue='1' endValue='1e400'/>"
                              "<e network='vungle' startValue='0x1' endValue='40'/>"
                              "<e network='admob' startValue='5'/>"
                              "</n><r><e type='showAd' value='seventy'/><e type='showAd'/></r>"
                              "<r><e type='showBannerAd' value='NaN'/></r></x>"),
                      {0, 0},
                      {41, 80},
                      100,
                      100},
        MalformedCase{"BadEntryKeepsTheEarlierGoodOne",
                      iosFile("<x><n><e network='vungle' startValue='+1' endValue='4.0e1'/>"
                              "<e network='vungle' startValue='1' endValue='x'/></n>"
                              "<r><e type='showAd' value='30'/><e type='showAd' value='3o'/></r>"
                              "</x>"),
                      {1, 40},
                      {41, 80},
                      30,
                      100},
        MalformedCase{"OutsideOneToHundred",
                      iosFile("<x><n><e network='vungle' startValue='-10' endValue='5'/>"
                              "<e network='admob' startValue='90' endValue='150'/></n>"
                              "<r><e type='showAd' value='-5'/></r>"
                              "<r><e type='showBannerAd' value='250'/></r></x>"),
                      {-10, 5},
                      {90, 150},
                      -5,
                      250}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(AdNetworksTest, RangesOutsideTheDrawSpanMatchOnlyInsideIt) {
  AdNetworks& a = make(false);
  arrive(
      iosFile("<x><n><e network='vungle' startValue='-10' endValue='5'/>"
              "<e network='admob' startValue='90' endValue='150'/></n></x>"));
  // 1 lies in vungle's {-10, 5} and 100 in admob's {90, 150}. 6 is just past vungle's end and
  // below admob's start, so the third load leaves loadedAd empty.
  random.script({1, 100, 6});
  a.loadAd();
  EXPECT_EQ(a.loadedAd, (LoadedAd{"vungle", ""}));
  a.loadAd();
  EXPECT_EQ(a.loadedAd, (LoadedAd{"admob", ""}));
  a.loadAd();
  EXPECT_FALSE(a.loadedAd);
}

// --- drawing a network ---

struct DrawCase {
  const char* name;
  Range vungle, admob, chartboost, fuse;
  // The first value picks the network. A second is needed only when that is chartboost, where 1
  // means interstitial and 2 means moreApps.
  std::vector<int> draws;
  // Empty when the draw loads nothing, in which case both call lists are empty too.
  std::optional<LoadedAd> expected;
  std::vector<std::string> adsCalls;         // names of calls to the ads library
  std::vector<std::string> chartboostCalls;  // and to Chartboost
};

std::ostream& operator<<(std::ostream& os, const DrawCase& c) { return os << c.name; }

class AdDraws : public AdNetworksTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(AdDraws, DrawPicksTheFirstRangeHoldingIt) {
  const DrawCase& d = GetParam();
  AdNetworks& a = make(false);
  a.vungleRange = d.vungle;
  a.admobRange = d.admob;
  a.chartboostRange = d.chartboost;
  a.fuseRange = d.fuse;
  a.loadedAd = LoadedAd{"admob", ""};  // loadAd empties what was there before
  // script appends to the queue, so values given one at a time are drawn in the order of the row.
  for (int v : d.draws) random.script({v});
  a.loadAd();
  EXPECT_EQ(a.loadedAd, d.expected);
  EXPECT_EQ(callNames(ads.calls()), d.adsCalls);
  EXPECT_EQ(callNames(chartboost.calls()), d.chartboostCalls);
  if (!ads.calls().empty()) {
    EXPECT_EQ(ads.calls()[0].args["provider"], d.expected->adNetwork);
  }
  // Two library calls mean admob, which selects its provider and then loads by unit id. Vungle is
  // only selected at this stage, and chartboost goes through its own library.
  if (d.adsCalls.size() == 2) {
    EXPECT_EQ(ads.calls()[1].args["type"], "interstitial");
    EXPECT_EQ(ads.calls()[1].args["unitId"], id("admobIosInterstitialAppID"));
  }
  if (!chartboost.calls().empty()) {
    EXPECT_EQ(chartboost.calls()[0].args["type"], d.expected->adType);
  }
}

// Three adjoining ranges that cover 1 to 100 without gap or overlap, so 40 and 41 test both sides
// of a border.
const Range kV{1, 40}, kA{41, 80}, kC{81, 100}, kNone{0, 0};

// Ranges include both ends and are tried with vungle first: 55 fits {1, 60} as well as {50, 100}
// and goes to vungle. {0, 0} can never match because draws start at 1. A draw of 70 inside fuse's
// {1, 100} loads nothing and calls neither library.
INSTANTIATE_TEST_SUITE_P(
    Draws, AdDraws,
    ::testing::Values(
        DrawCase{
            "Forty", kV, kA, kC, kNone, {40}, LoadedAd{"vungle", ""}, {"setCurrentProvider"}, {}},
        DrawCase{"FortyOne",
                 kV,
                 kA,
                 kC,
                 kNone,
                 {41},
                 LoadedAd{"admob", ""},
                 {"setCurrentProvider", "load"},
                 {}},
        DrawCase{"HundredInterstitial",
                 kV,
                 kA,
                 kC,
                 kNone,
                 {100, 1},
                 LoadedAd{"chartboost", "interstitial"},
                 {},
                 {"cache"}},
        DrawCase{"HundredMoreApps",
                 kV,
                 kA,
                 kC,
                 kNone,
                 {100, 2},
                 LoadedAd{"chartboost", "moreApps"},
                 {},
                 {"cache"}},
        DrawCase{"OverlapGoesToVungle",
                 {1, 60},
                 {50, 100},
                 kNone,
                 kNone,
                 {55},
                 LoadedAd{"vungle", ""},
                 {"setCurrentProvider"},
                 {}},
        DrawCase{"ZeroRangesNeverMatch", kNone, kNone, kNone, kNone, {1}, std::nullopt, {}, {}},
        DrawCase{"FuseLoadsNothing", kNone, kNone, kNone, {1, 100}, {70}, std::nullopt, {}, {}}),
    [](const auto& p) { return std::string(p.param.name); });

// Repeats the overlap case with ranges read from the fixture file instead of set by hand, so
// parsing and drawing are checked together.
TEST_F(AdNetworksTest, ServedAndroidOverlapDrawOf55PicksVungle) {
  AdNetworks& a = make(true);
  arrive(fixture());
  random.script({55});
  a.loadAd();
  EXPECT_EQ(a.loadedAd, (LoadedAd{"vungle", ""}));
}

// --- showing the interstitial ---

TEST_F(AdNetworksTest, ShowRatioZeroNeverShows) {
  AdNetworks& a = make(false);
  a.showRatio = 0;
  // Set directly, so that the ratio is the only thing that can stop the ad from showing.
  a.loadedAd = LoadedAd{"admob", ""};
  for (int draw = 1; draw <= 100; ++draw) {
    random.script({draw});
    a.showAd();
  }
  EXPECT_TRUE(ads.calls().empty());
  a.showRatio = 70;
  // The ratio is inclusive: with 70, a draw of 71 shows nothing and a draw of 70 shows the ad.
  // Both values are queued at once, one for each showAd below.
  random.script({71, 70});
  a.showAd();
  EXPECT_TRUE(ads.calls().empty());
  a.showAd();
  EXPECT_EQ(callNames(ads.calls()), (std::vector<std::string>{"setCurrentProvider", "show"}));
}

TEST_F(AdNetworksTest, ShowAdShowsTheLoadedNetworkAndKeepsIt) {
  AdNetworks& a = make(false);
  a.admobRange = {1, 100};
  // 10 falls in admob's range for loadAd, and 1 passes the default show ratio in showAd.
  random.script({10, 1});
  a.loadAd();
  loop->step();  // "loaded"
  a.showAd();
  loop->step();
  EXPECT_EQ(ads.interstitialShowing(), "admob");
  EXPECT_EQ(a.stateJson()["interstitial"], "admob");
  const SdkCall& show = ads.calls().back();
  EXPECT_EQ(show.args["type"], "interstitial");
  EXPECT_EQ(show.args["unitId"], id("admobIosInterstitialAppID"));
  // The state returns to null as soon as the interstitial closes, with no loop step in between.
  ads.closeInterstitial();
  EXPECT_TRUE(a.stateJson()["interstitial"].is_null());

  // No loadAd in between: the same network is asked again.
  ads.clearCalls();
  // Only the ratio draw is needed, as showing does not consume loadedAd and no new network is
  // drawn.
  random.script({1});
  a.showAd();
  ASSERT_EQ(callNames(ads.calls()), (std::vector<std::string>{"setCurrentProvider", "show"}));
  EXPECT_EQ(ads.calls()[0].args["provider"], "admob");
  EXPECT_EQ(a.loadedAd, (LoadedAd{"admob", ""}));
}

TEST_F(AdNetworksTest, VungleWithoutAnAdFallsBackToAdmob) {
  AdNetworks& a = make(true);
  a.loadedAd = LoadedAd{"vungle", ""};
  // One ratio draw for each of the two showAd calls. loadedAd is set by hand, so no draw goes to
  // loadAd.
  random.script({1, 1});
  a.showAd();  // vungle has one ready
  EXPECT_EQ(ads.calls().back().args["provider"], "vungle");
  EXPECT_EQ(ads.calls().back().args["isBackButtonEnabled"], false);
  ads.closeInterstitial();
  ads.setReady("vungle", false);
  ads.clearCalls();
  a.showAd();
  // Vungle is selected first and found to have no ad, then admob is selected and shown. The
  // fallback happens within the same showAd call and uses up no further draw.
  ASSERT_EQ(callNames(ads.calls()),
            (std::vector<std::string>{"setCurrentProvider", "setCurrentProvider", "show"}));
  EXPECT_EQ(ads.calls()[2].args["provider"], "admob");
  EXPECT_EQ(ads.calls()[2].args["unitId"], id("admobAndroidInterstitialAppID"));
}

TEST_F(AdNetworksTest, ChartboostShowsItsCachedType) {
  AdNetworks& a = make(false);
  a.chartboostRange = {1, 100};
  // Used in order: 50 picks chartboost, 2 picks moreApps, and 1 passes the show ratio. The type
  // drawn at load time must come back in the show call, since showAd does not draw it again.
  random.script({50, 2, 1});
  a.loadAd();
  loop->step();
  a.showAd();
  EXPECT_EQ(chartboost.calls().back().name, "show");
  EXPECT_EQ(chartboost.calls().back().args["type"], "moreApps");
  EXPECT_EQ(a.stateJson()["interstitial"], "chartboost");
  EXPECT_EQ(a.stateJson()["loadedAd"],
            (nlohmann::json{{"adNetwork", "chartboost"}, {"adType", "moreApps"}}));
}

// --- the banner ---

struct BannerCase {
  // A platform and content size with the banner position expected for them.
  const char* name;
  bool android;
  double w, h;
  std::optional<double> y;  // where it is asked to go; none: no banner
};

std::ostream& operator<<(std::ostream& os, const BannerCase& c) { return os << c.name; }

class BannerPlacement : public AdNetworksTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(BannerPlacement, FollowsPlatformAndContentShape) {
  const BannerCase& b = GetParam();
  AdNetworks& a = make(b.android);
  content = {b.w, b.h};
  // Set after init and before the banner is requested, so the new height can reach bannerHeight
  // only through showBanner.
  ads.setBannerHeight(90);
  random.script({100});
  a.showBanner();
  // With equal sides no banner is requested even though the draw of 100 passes the ratio, so the
  // state must report null.
  if (!b.y) {
    EXPECT_FALSE(ads.banner());
    EXPECT_TRUE(a.stateJson()["banner"].is_null());
    return;
  }
  ASSERT_TRUE(ads.banner());
  EXPECT_EQ(ads.banner()->x, 0);
  EXPECT_EQ(ads.banner()->y, *b.y);
  EXPECT_EQ(ads.currentProvider(), "admob");
  EXPECT_EQ(ads.calls().back().args["unitId"],
            id(b.android ? "admobAndroidBannerAppID" : "admobIosBannerAppID"));
  EXPECT_EQ(a.stateJson()["banner"], (nlohmann::json{{"x", 0}, {"y", *b.y}}));
  // The library's banner height becomes mBannerHeight, saved with the info box.
  EXPECT_EQ(bannerHeight, 90);
  EXPECT_EQ(saves, 1);
}

// Only iOS depends on the shape: portrait gives 1000000 and landscape gives 0, while Android uses
// 1000000 for both. The square rows mark the border, where neither width nor height is larger.
INSTANTIATE_TEST_SUITE_P(Shapes, BannerPlacement,
                         ::testing::Values(BannerCase{"IosPortrait", false, 640, 1136, 1000000},
                                           BannerCase{"IosLandscape", false, 1136, 640, 0},
                                           BannerCase{"AndroidPortrait", true, 640, 1136, 1000000},
                                           BannerCase{"AndroidLandscape", true, 1136, 640, 1000000},
                                           BannerCase{"IosSquare", false, 700, 700, std::nullopt},
                                           BannerCase{"AndroidSquare", true, 700, 700,
                                                      std::nullopt}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(AdNetworksTest, BannerRatioDrawAboveItLeavesTheBannerAsItWas) {
  AdNetworks& a = make(false);
  a.showBannerAdRatio = 50;
  random.script({50});
  a.showBanner();
  ASSERT_TRUE(ads.banner());
  // Turned to landscape so that a wrongly repeated request would show: on iOS it would move the
  // banner from 1000000 to 0.
  content = {1136, 640};
  random.script({51});
  a.showBanner();  // shows none: the banner stays where it was
  EXPECT_EQ(ads.banner()->y, 1000000);
  a.hideBanner();
  random.script({51});
  a.showBanner();  // and a hidden one stays hidden
  EXPECT_FALSE(ads.banner());
}

TEST_F(AdNetworksTest, AdmobInterstitialShownBringsTheBannerBackOnAndroidOnly) {
  for (bool android : {true, false}) {
    AdNetworks& a = make(android);
    // ads is shared by both passes, so the banner that the Android pass brings back has to be
    // removed before the iOS pass can prove that none appears.
    a.hideBanner();
    a.admobRange = {1, 100};
    // The first value loads admob, the second passes the show ratio, and the third is for the
    // banner request that follows the "shown" event on Android.
    random.script({1, 1, 1});
    a.loadAd();
    loop->step();
    a.showAd();
    loop->step();  // "shown" reaches admobListener
    EXPECT_EQ(ads.banner().has_value(), android);
    // Leaves no interstitial open for the next pass and delivers the remaining events while this
    // AdNetworks still exists.
    ads.closeInterstitial();
    loop->step();
  }
}

// --- system events and secrets ---

TEST_F(AdNetworksTest, ResumeStartsAChartboostSessionWithThePlatformIds) {
  for (bool android : {false, true}) {
    // Each make registers another listener. The one from the previous pass belongs to the object
    // that make is about to replace, so it is dropped and index 0 is the current one.
    systemListeners.clear();
    make(android);
    ASSERT_EQ(systemListeners.size(), 1u);
    SystemEvent e;
    e.type = "applicationSuspend";
    systemListeners[0](e);
    // Suspending must not touch Chartboost, so the single call counted below can come only from
    // the resume event.
    EXPECT_TRUE(chartboost.calls().empty());
    e.type = "applicationResume";
    systemListeners[0](e);
    ASSERT_EQ(chartboost.calls().size(), 1u);
    EXPECT_EQ(chartboost.calls()[0].name, "startSession");
    // The setting names spell the platform "Ios", unlike the "iOS" used in test names.
    const char* p = android ? "Android" : "Ios";
    EXPECT_EQ(chartboost.calls()[0].args["appID"], id(std::string("chartboost") + p + "AppID"));
    EXPECT_EQ(chartboost.calls()[0].args["appSignature"],
              id(std::string("chartboost") + p + "AppSignature"));
  }
}

TEST_F(AdNetworksTest, InitGivesEachProviderThePlatformIds) {
  for (bool android : {false, true}) {
    // Built without make, which clears the calls that this test needs to see. The two libraries
    // are declared before the AdNetworks that refers to them, so they outlive it.
    AdsLibrary freshAds(*loop);
    Chartboost freshCb(*loop);
    AdNetworks::Config c;
    c.android = android;
    c.ids = AdNetworkIds::fromSettings(id);
    AdNetworks a({freshAds, freshCb, random, log}, c);
    a.init();
    const char* p = android ? "Android" : "Ios";
    // One init call for each provider, vungle before admob. Admob is initialised with its banner
    // id, and the interstitial id appears only in load and show calls.
    ASSERT_EQ(freshAds.calls().size(), 2u);
    EXPECT_EQ(freshAds.calls()[0].args["appId"], id(std::string("vungle") + p + "AppID"));
    EXPECT_EQ(freshAds.calls()[1].args["appId"], id(std::string("admob") + p + "BannerAppID"));
    EXPECT_EQ(freshCb.calls()[0].args["appSignature"],
              id(std::string("chartboost") + p + "AppSignature"));
  }
}

TEST_F(AdNetworksTest, StateJsonNamesEveryField) {
  AdNetworks& a = make(false);
  arrive(fixture());
  // A snapshot taken before any ad is loaded: values that do not exist yet are present as null. It
  // does not follow later changes, so stateJson is called again after loadAd.
  nlohmann::json s = a.stateJson();
  EXPECT_EQ(s["vungleRange"], nlohmann::json::array({1, 40}));
  EXPECT_EQ(s["admobRange"], nlohmann::json::array({41, 80}));
  EXPECT_EQ(s["chartboostRange"], nlohmann::json::array({81, 100}));
  EXPECT_EQ(s["fuseRange"], nlohmann::json::array({0, 0}));
  EXPECT_EQ(s["showRatio"], 70);
  EXPECT_EQ(s["showBannerAdRatio"], 50);
  EXPECT_TRUE(s["loadedAd"].is_null());
  EXPECT_TRUE(s["banner"].is_null());
  EXPECT_TRUE(s["interstitial"].is_null());
  random.script({40});
  a.loadAd();
  // 40 is the last draw that belongs to vungle. An empty adType is left out of the object, whereas
  // chartboost's entry carries one.
  EXPECT_EQ(a.stateJson()["loadedAd"], (nlohmann::json{{"adNetwork", "vungle"}}));
  expectNoSecretInLog();
}

}  // namespace
}  // namespace vs
