/*
 * Runs the command-line parser for device options on hand-made argument lists and compares the
 * resulting profile, paths, leftover arguments and error text. The cases go through one helper
 * that puts the program name in front, as a real argv has it. They cover the defaults, a full
 * command line mixed with foreign options, the screen size implied by a model name, and malformed
 * values. Nothing is shared between the tests, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/device/DeviceOptions.h"

namespace vs {
namespace {

// Takes the arguments by value, so inserting the program name at index 0 changes a copy. No null
// pointer follows the last argument, which leaves the parser the count alone to stop by.
DeviceOptions parse(std::vector<const char*> args) {
  args.insert(args.begin(), "vorstel-simulator");
  return parseDeviceOptions(static_cast<int>(args.size()), args.data());
}

TEST(DeviceOptions, DefaultsDescribeAnAndroidPhoneOnWifi) {
  DeviceOptions o = parse({});
  ASSERT_TRUE(o.ok()) << o.error;
  EXPECT_EQ(o.profile.platformName, "Android");
  EXPECT_TRUE(o.profile.isAndroid());
  EXPECT_EQ(o.profile.modelName, "Desktop");
  EXPECT_EQ(o.profile.pixelWidth, 640);
  EXPECT_EQ(o.profile.pixelHeight, 1136);
  EXPECT_EQ(o.profile.language, "en");
  EXPECT_EQ(o.profile.connection, Connection::Wifi);
  EXPECT_EQ(o.settingsFile, std::nullopt);
  EXPECT_TRUE(o.rest.empty());
  EXPECT_EQ(defaultDataDir("/home/ann"), "/home/ann/.local/share/vorstel-simulator");
  EXPECT_EQ(defaultDataDir(""), "./data");
  EXPECT_EQ(defaultDataDir(nullptr), "./data");
  // The expected value is computed from the environment of the test run, so the check holds on a
  // machine with any HOME, and also with none, where both sides are "./data".
  EXPECT_EQ(o.dataDir, defaultDataDir(std::getenv("HOME")));
}

TEST(DeviceOptions, ParsesItsOwnAndLeavesTheRestInOrder) {
  DeviceOptions o =
      parse({"--headless", "--platform", "iPhone OS", "--script", "steps.txt", "--model",
             "iPhone7,2", "--pixels", "750x1334", "--language", "DE", "--connection", "mobile",
             "--settings", "s.json", "--data-dir", "/tmp/d", "--dump-project", "p.json"});
  ASSERT_TRUE(o.ok()) << o.error;
  EXPECT_EQ(o.profile.platformName, "iPhone OS");
  EXPECT_FALSE(o.profile.isAndroid());
  EXPECT_EQ(o.profile.modelName, "iPhone7,2");
  EXPECT_EQ(o.profile.pixelWidth, 750);
  EXPECT_EQ(o.profile.pixelHeight, 1334);
  EXPECT_EQ(o.profile.language, "de");
  EXPECT_EQ(o.profile.connection, Connection::Mobile);
  EXPECT_EQ(o.settingsFile, "s.json");
  EXPECT_EQ(o.dataDir, "/tmp/d");
  // Foreign options keep their values beside them: "steps.txt" still follows "--script" although
  // "--model" and its value stood right after them and were taken out.
  EXPECT_EQ(o.rest, (std::vector<std::string>{"--headless", "--script", "steps.txt",
                                              "--dump-project", "p.json"}));
  EXPECT_EQ(parse({"--connection", "none"}).profile.connection, Connection::None);
}

TEST(DeviceOptions, ATabletNamedWithoutItsSizeGetsATabletScreen) {
  struct Case {
    std::vector<const char*> args;
    int width, height;
  };
  // An explicit size wins on either side of the model: the third case gives "--pixels" first, so a
  // parser that set 768x1024 on reading "--model" would lose 1536x2048.
  const Case cases[] = {
      {{"--model", "iPad2,1"}, 768, 1024},
      {{"--model", "iPad3,1", "--pixels", "1536x2048"}, 1536, 2048},
      {{"--pixels", "1536x2048", "--model", "iPad3,1"}, 1536, 2048},
      {{"--model", "iPhone5,1"}, 640, 1136},
  };
  for (const Case& c : cases) {
    DeviceOptions o = parse(c.args);
    ASSERT_TRUE(o.ok()) << o.error;
    EXPECT_EQ(o.profile.pixelWidth, c.width) << c.args[1];
    EXPECT_EQ(o.profile.pixelHeight, c.height) << c.args[1];
  }
}

TEST(DeviceOptions, BadValuesAreErrorsNamingTheOption) {
  const std::vector<std::vector<const char*>> cases = {
      {"--pixels", "640"},
      {"--pixels", "0x1136"},
      {"--pixels", "640x"},
      {"--pixels", "ax b"},
      {"--pixels", "640x-1"},
      {"--pixels", "99999x1136"},
      {"--pixels", "640x1136x"},
      {"--language", "eng"},
      {"--language", "e1"},
      {"--connection", "lte"},
      {"--platform", ""},
      {"--settings", ""},
      {"--model"},
      {"--headless", "--data-dir"},
  };
  for (const auto& args : cases) {
    DeviceOptions o = parse(args);
    // A last argument starting with '-' is an option without its value, as in {"--headless",
    // "--data-dir"}. Otherwise the option stands one before it: {"--pixels", "640x-1"} ends in
    // '6...', giving "--pixels". An empty value works too, since its first character is the
    // terminator. A new case whose value starts with '-' would be taken for an option here.
    std::string option = args.back()[0] == '-' ? args.back() : args[args.size() - 2];
    EXPECT_FALSE(o.ok()) << option;
    EXPECT_NE(o.error.find(option), std::string::npos) << o.error;
  }
}

}  // namespace
}  // namespace vs
