#include <gtest/gtest.h>

#include "shell/config.h"

namespace vs {
namespace {

struct ConfigCase {
  const char* model;
  int pw, ph;
  double width, height;
  const char* scale;
  bool ios;
};

void PrintTo(const ConfigCase& c, std::ostream* os) {
  *os << c.model << " " << c.pw << "x" << c.ph;
}

class ContentConfigTable : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ContentConfigTable, FirstMatchingRuleApplies) {
  const auto& c = GetParam();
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
  EXPECT_NE(cfg.height, static_cast<double>(static_cast<long>(cfg.height)));
  EXPECT_NEAR(cfg.height, 1137.7777777777778, 1e-9);
}

}  // namespace
}  // namespace vs
