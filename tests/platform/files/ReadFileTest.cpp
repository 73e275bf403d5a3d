#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/files/Json.h"
#include "platform/files/ReadFile.h"
#include "support/ScratchDir.h"

namespace vs {
namespace {

using test::ScratchDir;
using test::writeBytes;

TEST(ReadRegularFile, ReadsOnlyRegularFilesWithinTheBound) {
  ScratchDir dir;
  writeBytes(dir / "ten.txt", "0123456789");
  writeBytes(dir / "empty.txt", "");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  ASSERT_EQ(::symlink((dir / "ten.txt").c_str(), (dir / "link.txt").c_str()), 0);
  const struct {
    std::string path;
    std::size_t max;
    const char* content;  // nullptr: refused
    const char* why;
  } cases[] = {
      {dir / "ten.txt", 10, "0123456789", ""},
      {dir / "ten.txt", 9, nullptr, "larger than 9 bytes"},
      {dir / "empty.txt", 0, "", ""},
      {dir / "link.txt", 10, "0123456789", ""},  // a link to a regular file is that file
      {dir / "missing.txt", 10, nullptr, "No such file"},
      {dir.path(), 1 << 20, nullptr, "not a regular file"},
      {dir / "fifo", 1 << 20, nullptr, "not a regular file"},  // and the open does not wait
      {"/dev/zero", 1 << 20, nullptr, "not a regular file"},
      {"/dev/null", 1 << 20, nullptr, "not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string why;
    auto got = readRegularFile(c.path, c.max, why);
    if (c.content) {
      ASSERT_TRUE(got) << why;
      EXPECT_EQ(*got, c.content);
    } else {
      EXPECT_FALSE(got);
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
  }
}

TEST(ParseJson, FaultsAndDepthComeBackAsReasons) {
  const struct {
    std::string text;
    const char* why;  // nullptr: parses
  } cases[] = {
      {R"({"a": [1, {"b": 2}]})", nullptr},
      {std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']'), nullptr},
      {std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']'), "nested deeper"},
      {std::string(100000, '['), "nested deeper"},
      {R"({"outer": {"n": 1e999}})", "at key \"outer.n\""},
      {R"({"a": 1,})", "syntax error"},
      {"", "syntax error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    std::string why;
    auto got = parseJson(c.text, why);
    if (!c.why) {
      EXPECT_TRUE(got) << why;
    } else {
      EXPECT_FALSE(got);
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
  }
  // The number is not quoted back: it may be part of a secret.
  std::string why;
  EXPECT_FALSE(parseJson(R"({"key": 9e99999})", why));
  EXPECT_EQ(why.find("99999"), std::string::npos) << why;
}

TEST(ParseJson, DepthOfABuiltValueIsCheckedWithoutRecursion) {
  nlohmann::json v = 1;
  for (int i = 0; i < 100; ++i) v = nlohmann::json::array({std::move(v)});
  EXPECT_FALSE(jsonDepthWithin(v));
  EXPECT_TRUE(jsonDepthWithin(v, 100));
  EXPECT_FALSE(jsonDepthWithin(v, 99));
  EXPECT_TRUE(jsonDepthWithin(nlohmann::json::object()));
  EXPECT_TRUE(jsonDepthWithin(5, 0));
}

}  // namespace
}  // namespace vs
