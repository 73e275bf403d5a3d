// The sample games of examples/games, each played through its script in examples/ by the
// program itself, on both platform branches: every `state` line must hold what the game's
// examples/NAME.expected.json gives (a subset of the line; numbers within 0.01). On the iOS
// branch a tap on the exit button then leaves the game for My Games with every sound slot free.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/Program.h"
#include "support/ScratchDir.h"

namespace vs {
namespace {

const std::string kProgram = std::string(VS_BINARY_DIR) + "/vorstel-simulator";
const std::string kSource = VS_SOURCE_DIR;

std::string readText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Where `actual` differs from the subset `expected` ("" when it holds it).
std::string subsetMismatch(const nlohmann::json& expected, const nlohmann::json& actual,
                           const std::string& at) {
  if (expected.is_object()) {
    if (!actual.is_object()) return at + ": not an object";
    for (const auto& [key, value] : expected.items()) {
      if (!actual.contains(key)) return at + "." + key + ": missing";
      if (auto m = subsetMismatch(value, actual[key], at + "." + key); !m.empty()) return m;
    }
    return "";
  }
  if (expected.is_array()) {
    if (!actual.is_array() || actual.size() != expected.size())
      return at + ": " + actual.dump() + " is not like " + expected.dump();
    for (std::size_t i = 0; i < expected.size(); ++i)
      if (auto m = subsetMismatch(expected[i], actual[i], at + "[" + std::to_string(i) + "]");
          !m.empty())
        return m;
    return "";
  }
  if (expected.is_number() && actual.is_number())
    return std::abs(expected.get<double>() - actual.get<double>()) <= 0.01
               ? ""
               : at + ": " + actual.dump() + " is not " + expected.dump();
  return expected == actual ? "" : at + ": " + actual.dump() + " is not " + expected.dump();
}

struct GameRun {
  int status = -1;
  std::vector<nlohmann::json> states;
  std::string err;
};

GameRun play(const test::ScratchDir& dir, const std::string& script, const std::string& platform) {
  const std::string file = dir / "script.txt";
  std::ofstream(file) << script;
  const auto out =
      loopback::runProgramCapturing({kProgram, "--headless", "--script", file, "--data-dir",
                                     dir / "data", "--platform", platform});
  GameRun r;
  r.status = out.status;
  r.err = out.err;
  std::istringstream lines(out.out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) r.states.push_back(nlohmann::json::parse(line));
  return r;
}

using Param = std::tuple<const char*, const char*>;  // game, platform

class SampleGames : public ::testing::TestWithParam<Param> {};

TEST_P(SampleGames, PlayThroughToTheirEndState) {
  const auto [game, platform] = GetParam();
  test::ScratchDir dir;
  std::string script = readText(kSource + "/examples/" + game + ".script");
  ASSERT_FALSE(script.empty());
  // The scripts name their folders from the repository's root.
  for (std::size_t at = 0; (at = script.find("launch examples/", at)) != std::string::npos;)
    script.replace(at, 7, "launch " + kSource + "/"), at += kSource.size();
  const auto expected =
      nlohmann::json::parse(readText(kSource + "/examples/" + game + ".expected.json"));

  const bool ios = std::string(platform) != "Android";
  if (ios) script += "state\n";  // where the exit button is
  GameRun r = play(dir, script, platform);
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.states.size(), expected.size() + (ios ? 1 : 0)) << r.err;
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(subsetMismatch(expected[i], r.states[i], "state " + std::to_string(i + 1)), "");
  if (!ios) return;

  // Leaving by the exit button: 103 units square, flush right, its top 100 below the top.
  const double w = r.states.back()["content"]["width"];
  std::ostringstream exit;
  exit << script << "tap " << w - 51.5 << " 151.5\nstate\n";
  test::ScratchDir again;
  GameRun left = play(again, exit.str(), platform);
  ASSERT_EQ(left.status, 0) << left.err;
  const auto& last = left.states.back();
  EXPECT_EQ(last["screen"], "Simulator");
  EXPECT_EQ(last["game"], nullptr);
  EXPECT_EQ(last["sound"]["heldChannels"], nlohmann::json::array());
  EXPECT_EQ(last["info"]["numberOfExits"], 1);
}

// The launch step and the game's state line need no rules: the bounce game's title screen.
TEST(SampleGameLaunch, ShowsTheFirstScreenOnBothPlatforms) {
  const auto expected =
      nlohmann::json::parse(readText(kSource + "/examples/bounce.expected.json"))[0];
  for (const char* platform : {"Android", "iPhone OS"}) {
    SCOPED_TRACE(platform);
    test::ScratchDir dir;
    GameRun r = play(dir,
                     "state\nlaunch " + kSource +
                         "/examples/games/bounce\nstate\nwait 900\nstate\nwait 200\nstate\n",
                     platform);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.states.size(), 4u);
    EXPECT_EQ(r.states[0]["game"], nullptr);            // before any launch
    EXPECT_EQ(r.states[1]["game"]["screen"], nullptr);  // waiting for the first tick
    EXPECT_EQ(r.states[2]["game"]["screen"], nullptr);
    EXPECT_EQ(subsetMismatch(expected, r.states[3], "title"), "");
    EXPECT_EQ(r.states[3]["info"]["numberOfGamePlaysFromMyGames"], 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, SampleGames,
                         ::testing::Combine(::testing::Values("bounce", "glide", "catch", "pop"),
                                            ::testing::Values("Android", "iPhone OS")),
                         [](const ::testing::TestParamInfo<Param>& p) {
                           const std::string platform = std::get<1>(p.param);
                           return std::string(std::get<0>(p.param)) + "_" +
                                  (platform == "Android" ? "Android" : "iOS");
                         });

}  // namespace
}  // namespace vs
