// The onboarding and the menu as the headless driver's scripts see them.
#include <sstream>

#include "browsers/ScreenSimulator.h"
#include "screens/ScreenFixture.h"
#include "screens/ScreenHowTo.h"
#include "screens/ScreenUser.h"
#include "shell/HeadlessDriver.h"

namespace vs {
namespace {

// Runs driver scripts against the booted app and checks the JSON they print. A test must call
// boot() before script(), which uses the app without checking for it.
class ScreenScriptTest : public test::ScreenFixture {
 protected:
  // Runs the steps and parses each non-empty output line as one JSON state, so the result holds
  // one entry for each "state" step, in order. The app lives on between calls, and a second script
  // continues where the first stopped.
  std::vector<nlohmann::json> script(const std::string& steps, int expectedStatus = 0) {
    std::istringstream in(steps);
    std::ostringstream out;
    EXPECT_EQ(runScript(*a, in, out), expectedStatus) << steps;
    std::vector<nlohmann::json> states;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) states.push_back(nlohmann::json::parse(line));
    return states;
  }
};

// The drags add up to -500 and then -1200, which lies between the thresholds at -960 and -1600 and
// so gives page 3.
TEST_F(ScreenScriptTest, FirstRunPagesBySlowDragThenSkipWithItsReminder) {
  boot("iPhone OS");
  auto s = script(
      "state\n"
      "drag 600 400 100 400 300\n"  // -500 over 18 frames: page 2
      "state\n"
      "drag 600 400 -100 400 300\n"
      "state\n"
      "tap 320 953\n"
      "tap 320 953\n"
      "state\n"
      "wait 110\n"
      "state\n");
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[0]["howTo"], (nlohmann::json{{"page", 1}, {"connectShown", true}}));
  EXPECT_EQ(s[0]["userMenu"], nullptr);
  EXPECT_EQ(s[0]["platformLog"], nlohmann::json::array());
  EXPECT_EQ(s[1]["howTo"]["page"], 2);
  EXPECT_EQ(s[2]["howTo"]["page"], 3);
  // Read after both taps but before the wait, so the switch is still pending here; the 110 ms wait
  // carries it past its 100 ms delay.
  EXPECT_EQ(s[3]["screen"], "HowTo");
  EXPECT_EQ(s[4]["screen"], "Simulator");
  EXPECT_EQ(s[4]["howTo"], nullptr);
  ASSERT_EQ(s[4]["platformLog"].size(), 1u);  // a double Skip schedules once
  EXPECT_EQ(s[4]["platformLog"][0]["call"], "localNotifications.schedule");
  EXPECT_EQ(s[4]["platformLog"][0]["secondsAhead"], 86400);
}

TEST_F(ScreenScriptTest, MenuStateAndTheSimulatorsBKey) {
  // Must be set before boot(), which copies it into the app's profile.
  environment = "simulator";
  boot("iPhone OS");
  a->mAppManager->changeScreen(*a->mScreenHowTo, *a->mScreenSimulator);
  a->mScreenUser->screenIn();
  // The first wait outlasts the menu's slide. The tap at y 520 hits the Wi-Fi switch, and the b
  // key then closes the menu, whose state becomes null once the second wait has covered the slide
  // out.
  auto s = script("wait 110\nstate\ntap 571 520\nstate\nkey b\nwait 110\nstate\n");
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(
      s[0]["userMenu"],
      (nlohmann::json{
          {"signedIn", false},
          {"rows", {"Connect to Dropbox", "Wi-Fi only", "How to?", "Privacy Policy", "Contact"}},
          {"wifiOnly", false}}));
  EXPECT_EQ(s[1]["userMenu"]["wifiOnly"], true);
  EXPECT_EQ(s[2]["userMenu"], nullptr);
}

// The log grows over the app's life: the second script sees the first call still at index 0 and
// its own at index 1. Both taps are 64 in from the logo's edges, at 640 - 64 and 160 + 64.
TEST_F(ScreenScriptTest, TheMenusGameNetworkScreensJoinThePlatformLog) {
  boot("iPhone OS");
  a->mAppManager->changeScreen(*a->mScreenHowTo, *a->mScreenSimulator);
  a->mScreenUser->screenIn();
  // The logo's bottom corners: leaderboards at the right, achievements at the left.
  auto s = script("wait 110\nstate\ntap 576 431\nstate\n");
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0]["platformLog"], nlohmann::json::array());
  ASSERT_EQ(s[1]["platformLog"].size(), 1u);
  EXPECT_EQ(s[1]["platformLog"][0], (nlohmann::json{{"call", "gameNetwork.show"},
                                                    {"screen", "leaderboards"},
                                                    {"options", {{"timeScope", "Week"}}}}));
  a->mGameNetwork->closePanel();  // the panel covers the menu until closed
  s = script("tap 224 431\nstate\n");
  ASSERT_EQ(s.size(), 1u);
  ASSERT_EQ(s[0]["platformLog"].size(), 2u);
  EXPECT_EQ(s[0]["platformLog"][1],
            (nlohmann::json{{"call", "gameNetwork.show"}, {"screen", "achievements"}}));
}

TEST_F(ScreenScriptTest, ADragWithABadDurationStopsTheScript) {
  boot();
  // Covers a word, a negative number, a number with trailing letters and a value that parses but
  // is not a number. Each line runs as a script of its own, since a failing step ends the script
  // with status 1.
  for (const char* line :
       {"drag 1 2 3 4 x\n", "drag 1 2 3 4 -5\n", "drag 1 2 3 4 10ms\n", "drag 1 2 3 4 nan\n"})
    script(line, 1);
}

}  // namespace
}  // namespace vs
