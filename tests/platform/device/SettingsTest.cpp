/*
 * Checks how settings are read from JSON text and files against a small schema of names, defaults
 * and rules. Most tests build a fresh Settings from that schema, load something faulty, and then
 * look for the file, the key or the reason in the error text. A refused load must return false
 * instead of throwing, while asking for a name or type the schema lacks does throw. Limits on file
 * type, size, nesting and error length are tested with inputs made just for them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/device/Settings.h"
#include "support/ScratchDir.h"

namespace vs {
namespace {

using test::ScratchDir;
using test::writeBytes;

// Reading a JSON string or object as a double throws, so this check suits only values already
// known to be numbers.
bool isSmall(const nlohmann::json& v) { return v.get<double>() < 10; }

// One schema is built on the first call and lives until the program ends, so a reference to it
// stays valid for any Settings made here. "count" carries a check and the wording for it, while
// the true on "secret" marks a value that must stay out of dump().
const SettingsSchema& schema() {
  static const SettingsSchema s = {
      {"host", "example.com"},
      {"count", 3, false, isSmall, "below 10"},
      {"secret", "", true},
      {"ids", {{"a", ""}, {"b", ""}}},
  };
  return s;
}

TEST(Settings, ReadsTheSchemasTypesAndDefaults) {
  Settings s(schema());
  EXPECT_EQ(s.text("host"), "example.com");
  EXPECT_EQ(s.number("count"), 3);
  EXPECT_EQ(s.member("ids", "b"), "");
  std::string error;
  ASSERT_TRUE(s.loadText(R"({"count": 4, "ids": {"a": "x"}, "secret": "hush"})", "t", error))
      << error;
  EXPECT_EQ(s.number("count"), 4);
  EXPECT_EQ(s.member("ids", "a"), "x");
  // An object in the file is merged member by member: giving only "a" leaves "b" at its default.
  EXPECT_EQ(s.member("ids", "b"), "");
  EXPECT_EQ(s.dump().find("hush"), std::string::npos);
}

TEST(Settings, AskingForAnUnknownNameOrTypeIsACallersBug) {
  Settings s(schema());
  EXPECT_THROW(s.text("noSuchSetting"), std::logic_error);
  EXPECT_THROW(s.text("count"), std::logic_error);
  EXPECT_THROW(s.number("host"), std::logic_error);
  EXPECT_THROW(s.member("ids", "nobody"), std::logic_error);
}

// Every fault of the decoder is a settings error naming the file and the key, never an
// exception out of the reader.
TEST(Settings, DecoderFaultsAreSettingsErrors) {
  // 1e999 and -1e400 are valid JSON but lie beyond the range of a double, which ends near 1.8e308.
  // The bytes ff and fe cannot occur anywhere in UTF-8.
  const struct {
    const char* what;
    std::string json;
    const char* mention;
  } cases[] = {
      {"number overflow", R"({"host": "a", "count": 1e999})", "\"count\""},
      {"negative overflow", R"({"ids": {"a": -1e400}})", "\"ids.a\""},
      {"nested too deep", "{\"ids\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
       "nested deeper"},
      {"invalid UTF-8", "{\"host\": \"\xff\xfe\"}", "malformed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Settings s(schema());
    std::string error;
    EXPECT_FALSE(s.loadText(c.json, "odd.json", error));
    EXPECT_NE(error.find("odd.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.mention), std::string::npos) << error;
    // A refused load must change nothing. In the first case "host" is valid and comes before the
    // bad "count", yet it must not be taken over, so the dump has to equal that of untouched
    // settings.
    EXPECT_EQ(s.dump(), Settings(schema()).dump());
  }
}

// Only regular files of bounded size are read: a device or a pipe would be read without end.
TEST(Settings, OnlyASmallRegularFileIsRead) {
  ScratchDir dir;
  // The JSON around the filler adds 12 characters, so the file is just 12 bytes over the limit.
  writeBytes(dir / "big.json", "{\"host\": \"" + std::string(kMaxSettingsFileBytes, 'x') + "\"}");
  // A plain open of a FIFO for reading waits for a writer, and none comes here. A loader that
  // opened it that way would hang instead of failing.
  ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
  const std::pair<std::string, const char*> cases[] = {
      {"/dev/zero", "not a regular file"},
      {dir / "fifo.json", "not a regular file"},
      {dir.path(), "not a regular file"},
      {dir / "big.json", "larger than"},
  };
  for (const auto& [path, mention] : cases) {
    SCOPED_TRACE(path);
    Settings s(schema());
    std::string error;
    EXPECT_FALSE(s.loadFile(path, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(mention), std::string::npos) << error;
  }
}

// A file of a great many unknown keys is refused quickly, with one line for them.
TEST(Settings, ManyUnknownKeysGiveOneLine) {
  std::string json = "{";
  // The comma after each key is valid because "count" is appended last. Of the 200000 unknown
  // keys, 199999 are expected as a number, so the message does not grow with the file.
  for (int i = 0; i < 200000; ++i) json += "\"k" + std::to_string(i) + "\": 1, ";
  json += "\"count\": \"x\"}";
  Settings s(schema());
  std::string error;
  EXPECT_FALSE(s.loadText(json, "many.json", error));
  EXPECT_LT(std::count(error.begin(), error.end(), '\n'), 3) << error.substr(0, 500);
  EXPECT_NE(error.find("unknown key"), std::string::npos);
  EXPECT_NE(error.find("199999 more"), std::string::npos) << error;
  // The known key is still checked.
  EXPECT_NE(error.find("\"count\""), std::string::npos) << error;
}

}  // namespace
}  // namespace vs
