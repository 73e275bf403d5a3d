#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/device/Settings.h"
#include "support/ScratchDir.h"

namespace vs {
namespace {

using test::ScratchDir;
using test::writeBytes;

TEST(Settings, DefaultsHoldWithoutAFile) {
  Settings s;
  EXPECT_EQ(s.text("reachabilityHost"), "example.com");
  EXPECT_EQ(s.number("reachabilityPort"), 80);
  EXPECT_EQ(s.text("gameStoreUrl"), "http://127.0.0.1:8000");
  EXPECT_EQ(s.text("androidPackageName"), "com.kelvaro.vorstelsimulator");
  EXPECT_EQ(s.number("bannerHeight"), 50);
  EXPECT_EQ(s.text("consumerSecret"), "");
  EXPECT_EQ(s.member("gameNetworkIdsAndroid", "duvavazoziv"), "");
  EXPECT_EQ(s.object("gameNetworkIdsAndroid").size(), 13u);
}

TEST(Settings, AFileGivesAnySubsetAndTheRestKeepDefaults) {
  ScratchDir dir;
  writeBytes(dir / "s.json", R"({
    "reachabilityHost": "127.0.0.1",
    "reachabilityPort": 8080,
    "consumerKey": "ck",
    "gameNetworkIdsAndroid": {"newplayer": "CgkI-new", "gamestudio": "CgkI-studio"}
  })");
  Settings s;
  std::string error;
  ASSERT_TRUE(s.loadFile(dir / "s.json", error)) << error;
  EXPECT_EQ(s.text("reachabilityHost"), "127.0.0.1");
  EXPECT_EQ(s.number("reachabilityPort"), 8080);
  EXPECT_EQ(s.text("consumerKey"), "ck");
  EXPECT_EQ(s.text("gameStoreUrl"), "http://127.0.0.1:8000");
  EXPECT_EQ(s.member("gameNetworkIdsAndroid", "newplayer"), "CgkI-new");
  EXPECT_EQ(s.member("gameNetworkIdsAndroid", "gamestudio"), "CgkI-studio");
  EXPECT_EQ(s.member("gameNetworkIdsAndroid", "loyalplayer"), "");
}

struct BadFile {
  const char* what;
  const char* content;  // nullptr: the file does not exist
  std::vector<std::string> mentions;
};

TEST(Settings, EveryBadFileIsRefusedNamingFileAndKey) {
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
  };
  ScratchDir dir;
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = dir / (std::string(c.what) + ".json");
    if (c.content) writeBytes(file, c.content);
    Settings s;
    std::string error;
    EXPECT_FALSE(s.loadFile(file, error));
    EXPECT_NE(error.find(file), std::string::npos) << error;
    for (const std::string& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << error;
    // Nothing of a refused file is taken, not even its good keys.
    EXPECT_EQ(s.dump(), Settings().dump());
  }
}

TEST(Settings, EveryBadKeyOfAFileIsNamed) {
  Settings s;
  std::string error;
  EXPECT_FALSE(s.loadText(R"({"gameStoreUrl": "http://x", "a": 1, "bannerHeight": "50"})",
                          "two.json", error));
  EXPECT_NE(error.find("\"a\""), std::string::npos) << error;
  EXPECT_NE(error.find("\"bannerHeight\""), std::string::npos) << error;
  EXPECT_EQ(s.text("gameStoreUrl"), "http://127.0.0.1:8000");
}

TEST(Settings, SecretsNeverShowInADumpOrAnError) {
  const std::string secretKeys[] = {"consumerKey",
                                    "consumerSecret",
                                    "analyticsKeyAndroid",
                                    "analyticsKeyIos",
                                    "pushAppId",
                                    "chartboostIosAppSignature",
                                    "chartboostAndroidAppSignature"};
  std::string json = "{";
  for (const std::string& k : secretKeys) json += "\"" + k + "\": \"S3CRET-" + k + "\", ";
  json += "\"contactAddress\": \"team@example.com\"}";
  Settings s;
  std::string error;
  ASSERT_TRUE(s.loadText(json, "secrets.json", error)) << error;
  const std::string dump = s.dump();
  EXPECT_EQ(dump.find("S3CRET"), std::string::npos) << dump;
  EXPECT_NE(dump.find("team@example.com"), std::string::npos);
  EXPECT_NE(dump.find("\"consumerSecret\":\"<hidden>\""), std::string::npos) << dump;
  EXPECT_EQ(s.text("consumerSecret"), "S3CRET-consumerSecret");

  // The parser's own message quotes what it read last; ours must not.
  for (const char* broken :
       {R"({"consumerSecret": "S3CRET-abc)", R"({"consumerSecret": "S3CRET-abc" "x"})",
        "{\"consumerSecret\": \"S3CRET-abc\n\"}"}) {
    EXPECT_FALSE(Settings().loadText(broken, "broken.json", error));
    EXPECT_EQ(error.find("S3CRET"), std::string::npos) << error;
    EXPECT_NE(error.find("broken.json"), std::string::npos) << error;
  }
}

TEST(Settings, AskingForAnUnknownNameOrTypeIsACallersBug) {
  Settings s;
  EXPECT_THROW(s.text("noSuchSetting"), std::logic_error);
  EXPECT_THROW(s.text("reachabilityPort"), std::logic_error);
  EXPECT_THROW(s.number("gameStoreUrl"), std::logic_error);
  EXPECT_THROW(s.member("gameNetworkIdsAndroid", "nobody"), std::logic_error);
}

// docs/settings.md is what installers read; every setting must be in it.
TEST(Settings, TheDocumentedTableNamesEverySetting) {
  std::ifstream in("docs/settings.md");
  ASSERT_TRUE(in) << "run from the repository root";
  std::stringstream text;
  text << in.rdbuf();
  for (const SettingRow& row : Settings::rows())
    EXPECT_NE(text.str().find("| `" + row.name + "`"), std::string::npos) << row.name;
  const Settings defaults;
  for (const auto& [name, id] : defaults.object("gameNetworkIdsAndroid").items())
    EXPECT_NE(text.str().find("\"" + name + "\""), std::string::npos) << name;
}

}  // namespace
}  // namespace vs
