// The headless driver's dispatch: every step name runs its step, and a line that names no
// step stops the script where it stands.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/Assembly.h"
#include "app/HeadlessDriver.h"
#include "shell/App.h"
#include "support/TestApp.h"

namespace vs {
namespace {

class HeadlessDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a = std::make_unique<App>(test::testOptions(dir.path()));
    assemble(*a);
    a->boot();
  }
  // The script's status and the lines it printed.
  std::pair<int, std::vector<std::string>> run(const std::string& steps) {
    std::istringstream in(steps);
    std::ostringstream out;
    const int status = runScript(*a, in, out);
    std::vector<std::string> lines;
    std::istringstream printed(out.str());
    for (std::string line; std::getline(printed, line);) lines.push_back(line);
    return {status, lines};
  }
  test::ScratchDir dir;
  std::unique_ptr<App> a;
};

// One well-formed line per step; the `state` after it shows the script went on.
TEST_F(HeadlessDriverTest, EveryStepNameRunsItsStep) {
  std::ofstream(dir / "push.json") << "{}";
  struct Case {
    std::string line;
    std::function<void(App&)> before;
  };
  const std::vector<Case> cases = {
      {"wait 10", nullptr},
      {"frames 2", nullptr},
      {"tap 10 10", nullptr},
      {"tap-text no such text", nullptr},
      {"touch began 2 5 5", nullptr},
      {"touch ended 2 5 5", nullptr},
      {"drag 1 2 3 4", nullptr},
      {"key b", nullptr},
      {"rotate", nullptr},
      {"tilt 0 -1 0", nullptr},
      {"alert 1", [](App& app) { app.alerts->showAlert("Title", "Message", {"OK"}); }},
      {"navigate http://127.0.0.1:9/next",
       [](App& app) {
         // Refused by its listener: nothing is fetched.
         app.webPopup->showWebPopup(0, 0, 100, 100, "http://127.0.0.1:9/",
                                    [](const WebPopupRequest&) { return false; });
       }},
      {"screenshot " + (dir / "shot.png"), nullptr},
      {"launch " + test::sourceDir() + "/examples/games/bounce", nullptr},
      {"push " + (dir / "push.json"), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    if (c.before) c.before(*a);
    auto [status, lines] = run(c.line + "\nstate\n");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_FALSE(a->log.contains("cannot run"));
  }
  // `state` prints the app's state; `quit` ends the script before its next line.
  auto [status, lines] = run("state\nquit\nno-such-step\nstate\n");
  EXPECT_EQ(status, 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], appState(*a).dump());
}

TEST_F(HeadlessDriverTest, ALineNamingNoStepStopsTheScript) {
  // Names match whole and exactly: no prefix, no other case, no step's argument as a name.
  for (const std::string line :
       {"fly 3", "wai 10", "waits 10", "Wait 10", "tap-tex OK", "began 1 5 5", "-"}) {
    SCOPED_TRACE(line);
    auto [status, lines] = run("# a comment\n\n   \n" + line + "\nstate\n");
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(a->log.contains("script line 4 cannot run: " + line));
  }
}

}  // namespace
}  // namespace vs
