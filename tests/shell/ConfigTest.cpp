/*
 * Checks how the content size and scale are chosen from a device's model and pixels, and how the
 * installation settings are loaded from JSON, refused and dumped. The device table runs
 * chooseContentConfig once per row. The settings tests start from a default AppSettings and load a
 * file or a text into it; a load is taken whole or not at all, and a refusal returns false with
 * the reasons in the error string. The check against the documentation opens its file by a
 * relative path, so it depends on the working directory.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "shell/AppSettings.h"
#include "shell/config.h"
#include "support/ScratchDir.h"

namespace vs {
namespace {

// pw and ph are the device's pixels; width, height and scale are the expected result. ios tells
// which group of settings to expect, not who made the device: the "iPhone1,1" row has it false.
struct ConfigCase {
  const char* model;
  int pw, ph;
  double width, height;
  const char* scale;
  bool ios;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ConfigCase. Without it a failing row is shown as raw bytes.
void PrintTo(const ConfigCase& c, std::ostream* os) {
  *os << c.model << " " << c.pw << "x" << c.ph;
}

class ContentConfigTable : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ContentConfigTable, FirstMatchingRuleApplies) {
  const auto& c = GetParam();
  // The last argument must come back as googleProjectNumber in the rows with ios false, and be
  // left out in the others.
  ContentConfig cfg = chooseContentConfig(c.model, c.pw, c.ph, "12345678901");
  EXPECT_DOUBLE_EQ(cfg.width, c.width);
  EXPECT_DOUBLE_EQ(cfg.height, c.height);
  EXPECT_EQ(cfg.scale, c.scale);
  EXPECT_EQ(cfg.fps, 60);
  if (c.ios) {
    EXPECT_EQ(cfg.iosNotificationTypes, (std::vector<std::string>{"badge", "sound", "alert"}));
    EXPECT_EQ(cfg.googleProjectNumber, "");
  } else {
    EXPECT_TRUE(cfg.iosNotificationTypes.empty());
    EXPECT_EQ(cfg.googleProjectNumber, "12345678901");
  }
}

// The rows sit on the edges of the rules. For "iP" models a height of 961 gives 1136, while 960
// gives 960; 481 still gives 960 without letterbox, and 480 falls through to the last rule. That
// rule fixes the width at 640 and scales the height: 720x1280 gives 640 * 1280 / 720, about
// 1137.78.
INSTANTIATE_TEST_SUITE_P(
    Rules, ContentConfigTable,
    ::testing::Values(
        // An iPad wins whatever its pixels.
        ConfigCase{"iPad3,1", 1536, 2048, 768, 1024, "none", true},
        ConfigCase{"iPad", 320, 480, 768, 1024, "none", true},
        ConfigCase{"iPhone7,2", 750, 1334, 640, 1136, "none", true},
        ConfigCase{"iPhone4,1", 640, 961, 640, 1136, "none", true},
        ConfigCase{"iPhone4,1", 640, 960, 640, 960, "none", true},
        ConfigCase{"iPod5,1", 640, 481, 640, 960, "none", true},
        // An "iP" model at 480 pixels or less takes the last rule, with Google settings.
        ConfigCase{"iPhone1,1", 320, 480, 640, 960, "letterbox", false},
        ConfigCase{"Nexus 5", 1080, 1920, 640, 640.0 * 1920 / 1080, "letterbox", false},
        ConfigCase{"Galaxy", 720, 1280, 640, 1137.7777777777778, "letterbox", false},
        ConfigCase{"Desktop", 640, 1136, 640, 1136, "letterbox", false}));

TEST(ContentConfig, LastRuleKeepsTheFraction) {
  ContentConfig cfg = chooseContentConfig("Nexus 5", 1080, 1920, "");
  // The cast cuts the height to 1137, so a result that had been rounded to a whole number would
  // equal it and fail.
  EXPECT_NE(cfg.height, static_cast<double>(static_cast<long>(cfg.height)));
  EXPECT_NEAR(cfg.height, 1137.7777777777778, 1e-9);
}

// --- the app's table of installation settings ---

using test::ScratchDir;
using test::writeBytes;

TEST(AppSettings, DefaultsHoldWithoutAFile) {
  AppSettings s;
  EXPECT_EQ(s.reachabilityHost, "example.com");
  EXPECT_EQ(s.reachabilityPort, 80);
  EXPECT_EQ(s.gameStoreUrl, "http://127.0.0.1:8000");
  EXPECT_EQ(s.androidPackageName, "com.kelvaro.vorstelsimulator");
  EXPECT_EQ(s.bannerHeight, 50);
  // 512 shifted left by 20 bits is 536870912 bytes, or 512 MiB.
  EXPECT_EQ(s.maxDownloadBytes, std::int64_t{512} << 20);
  EXPECT_EQ(s.consumerSecret, "");
  // at() throws for an absent key, so this also shows that the name is in the default table.
  EXPECT_EQ(s.gameNetworkIdsAndroid.at("duvavazoziv"), "");
  EXPECT_EQ(s.gameNetworkIdsAndroid.size(), 13u);
}

TEST(AppSettings, AFileGivesAnySubsetAndTheRestKeepDefaults) {
  ScratchDir dir;
  writeBytes(dir / "s.json", R"({
    "reachabilityHost": "127.0.0.1",
    "reachabilityPort": 8080,
    "consumerKey": "ck",
    "gameNetworkIdsAndroid": {"newplayer": "CgkI-new", "gamestudio": "CgkI-studio"}
  })");
  AppSettings s;
  std::string error;
  ASSERT_TRUE(s.loadFile(dir / "s.json", error)) << error;
  EXPECT_EQ(s.reachabilityHost, "127.0.0.1");
  EXPECT_EQ(s.reachabilityPort, 8080);
  EXPECT_EQ(s.consumerKey, "ck");
  EXPECT_EQ(s.gameStoreUrl, "http://127.0.0.1:8000");
  EXPECT_EQ(s.gameNetworkIdsAndroid.at("newplayer"), "CgkI-new");
  EXPECT_EQ(s.gameNetworkIdsAndroid.at("gamestudio"), "CgkI-studio");
  // The nested object is merged by member: two names were given, and this one, not mentioned in
  // the file, keeps its entry instead of vanishing with the old table.
  EXPECT_EQ(s.gameNetworkIdsAndroid.at("loyalplayer"), "");
}

// mentions lists pieces of text that the error must all contain, in addition to the file's path.
struct BadFile {
  const char* what;
  const char* content;  // nullptr: the file does not exist
  std::vector<std::string> mentions;
};

TEST(AppSettings, EveryBadFileIsRefusedNamingFileAndKey) {
  // One way to fail per row, so that a refusal has a single cause. 70000 is above the highest
  // port, 65535, and 1e999 is too large for a double.
  const BadFile cases[] = {
      {"missing file", nullptr, {"cannot be read"}},
      {"malformed", R"({"reachabilityHost": "a",,})", {"malformed JSON", "line 1"}},
      {"not an object", R"(["reachabilityHost"])", {"object"}},
      {"text for a number", R"({"reachabilityPort": "80"})", {"\"reachabilityPort\"", "number"}},
      {"number for a text", R"({"gameStoreUrl": 8000})", {"\"gameStoreUrl\"", "text"}},
      {"null for a text", R"({"consumerKey": null})", {"\"consumerKey\""}},
      {"unknown key", R"({"reachabiltyHost": "x"})", {"unknown key \"reachabiltyHost\""}},
      {"unknown member",
       R"({"gameNetworkIdsAndroid": {"newplayr": "x"}})",
       {"unknown key \"gameNetworkIdsAndroid.newplayr\""}},
      {"member of the wrong type",
       R"({"gameNetworkIdsAndroid": {"newplayer": 1}})",
       {"\"gameNetworkIdsAndroid.newplayer\"", "text"}},
      {"text for an object", R"({"gameNetworkIdsAndroid": "x"})", {"\"gameNetworkIdsAndroid\""}},
      {"port out of range", R"({"reachabilityPort": 70000})", {"\"reachabilityPort\"", "65535"}},
      {"port not whole", R"({"reachabilityPort": 80.5})", {"\"reachabilityPort\""}},
      {"banner height zero", R"({"bannerHeight": 0})", {"\"bannerHeight\""}},
      {"banner height out of range", R"({"bannerHeight": 1e999})", {"\"bannerHeight\""}},
      {"download bound not whole", R"({"maxDownloadBytes": 1.5})", {"\"maxDownloadBytes\""}},
      {"nested too deep",
       R"({"gameNetworkIdsAndroid": {"newplayer": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}})",
       {"nested deeper"}},
  };
  ScratchDir dir;
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a path of its own, so finding it in the error proves that this file was
    // named. For the missing file nothing is written there.
    const std::string file = dir / (std::string(c.what) + ".json");
    if (c.content) writeBytes(file, c.content);
    AppSettings s;
    std::string error;
    EXPECT_FALSE(s.loadFile(file, error));
    EXPECT_NE(error.find(file), std::string::npos) << error;
    for (const std::string& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << error;
    // Nothing of a refused file is taken, not even its good keys.
    EXPECT_EQ(s.dump(), AppSettings().dump());
  }
}

TEST(AppSettings, TheBoundOfLiveGameObjectsIsAWholeNumberFromOneTo8000) {
  EXPECT_EQ(AppSettings().maxLiveGameObjects, 5000u);
  struct Case {
    const char* json;
    bool taken;
  };
  // Both edges from both sides: 1 and 8000 are taken, 0 and 8001 refused. A fraction or a number
  // in quotes is refused even when its size would fit.
  const Case cases[] = {
      {R"({"maxLiveGameObjects": 2000})", true},  {R"({"maxLiveGameObjects": 8000})", true},
      {R"({"maxLiveGameObjects": 1})", true},     {R"({"maxLiveGameObjects": 0})", false},
      {R"({"maxLiveGameObjects": 1.5})", false},  {R"({"maxLiveGameObjects": 8001})", false},
      {R"({"maxLiveGameObjects": "100"})", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    AppSettings s;
    std::string error;
    // The second argument is only a name for the messages; the settings come from the text.
    EXPECT_EQ(s.loadText(c.json, "settings.json", error), c.taken);
    if (!c.taken) {
      EXPECT_NE(error.find("\"maxLiveGameObjects\""), std::string::npos) << error;
    }
  }
  // The loop looks at the verdict alone; this shows that an accepted value reaches the field.
  AppSettings s;
  std::string error;
  ASSERT_TRUE(s.loadText(R"({"maxLiveGameObjects": 2000})", "settings.json", error));
  EXPECT_EQ(s.maxLiveGameObjects, 2000u);
}

TEST(AppSettings, EveryBadKeyOfAFileIsNamed) {
  AppSettings s;
  std::string error;
  // Two different faults in one text, an unknown key and a value of the wrong type. Both must be
  // named, so the check may not stop at the first, and the valid gameStoreUrl is dropped with
  // them.
  EXPECT_FALSE(s.loadText(R"({"gameStoreUrl": "http://x", "a": 1, "bannerHeight": "50"})",
                          "two.json", error));
  EXPECT_NE(error.find("\"a\""), std::string::npos) << error;
  EXPECT_NE(error.find("\"bannerHeight\""), std::string::npos) << error;
  EXPECT_EQ(s.gameStoreUrl, "http://127.0.0.1:8000");
}

TEST(AppSettings, SecretsNeverShowInADumpOrAnError) {
  const std::string secretKeys[] = {"consumerKey",
                                    "consumerSecret",
                                    "analyticsKeyAndroid",
                                    "analyticsKeyIos",
                                    "pushAppId",
                                    "chartboostIosAppSignature",
                                    "chartboostAndroidAppSignature"};
  std::string json = "{";
  // Every pair ends in a comma; the contact address added last closes the object and keeps the
  // JSON valid. All secret values share one marker, so a single search finds a leak of any of
  // them.
  for (const std::string& k : secretKeys) json += "\"" + k + "\": \"S3CRET-" + k + "\", ";
  json += "\"contactAddress\": \"team@example.com\"}";
  AppSettings s;
  std::string error;
  ASSERT_TRUE(s.loadText(json, "secrets.json", error)) << error;
  const std::string dump = s.dump();
  EXPECT_EQ(dump.find("S3CRET"), std::string::npos) << dump;
  // An ordinary setting must still show, or an empty dump would pass the search above.
  EXPECT_NE(dump.find("team@example.com"), std::string::npos);
  EXPECT_NE(dump.find("\"consumerSecret\":\"<hidden>\""), std::string::npos) << dump;
  // Hiding concerns the dump only; the field keeps the real value for use.
  EXPECT_EQ(s.consumerSecret, "S3CRET-consumerSecret");

  // The parser's own message quotes what it read last; ours must not.
  for (const char* broken :
       {R"({"consumerSecret": "S3CRET-abc)", R"({"consumerSecret": "S3CRET-abc" "x"})",
        "{\"consumerSecret\": \"S3CRET-abc\n\"}"}) {
    // The three texts end inside the string, put a second string where a comma or brace belongs,
    // and hold a raw line feed within a string, which JSON forbids. Each fails when the parser has
    // just read some or all of the secret.
    EXPECT_FALSE(AppSettings().loadText(broken, "broken.json", error));
    EXPECT_EQ(error.find("S3CRET"), std::string::npos) << error;
    EXPECT_NE(error.find("broken.json"), std::string::npos) << error;
  }
}

// docs/settings.md is what installers read; every setting must be in it.
TEST(AppSettings, TheDocumentedTableNamesEverySetting) {
  std::ifstream in("docs/settings.md");
  ASSERT_TRUE(in) << "run from the repository root";
  std::stringstream text;
  text << in.rdbuf();
  // The search text includes the bar and backquotes that open a table cell, so a mention in
  // running prose is not enough. A setting added to the schema fails here until it has its row.
  for (const SettingRow& row : appSettingsSchema())
    EXPECT_NE(text.str().find("| `" + row.name + "`"), std::string::npos) << row.name;
  const AppSettings defaults;
  // The member names of the network table are looked up in double quotes, as they are written in
  // JSON.
  for (const auto& [name, id] : defaults.gameNetworkIdsAndroid)
    EXPECT_NE(text.str().find("\"" + name + "\""), std::string::npos) << name;
}

}  // namespace
}  // namespace vs
