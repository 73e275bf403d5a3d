// The shell's side of the registration: the screen switch makes the screens that the layers
// above register, by name and in order, and the back key asks its handlers in order. Plain
// screens stand in for the app's, so these tests need none of the layers above.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "shell/App.h"
#include "support/ScratchDir.h"
#include "support/TestApp.h"

namespace vs {
namespace {

// A screen that logs its making and its rebuilds; it asks to be rebuilt while `open`.
class Plain : public ScreenModule {
 public:
  Plain(std::string screenName, std::vector<std::string>& log)
      : ScreenModule(std::move(screenName)), log_(log) {
    log_.push_back("make " + this->name);
  }
  void screenIn(const ScreenParams&) override { log_.push_back(name + ".in"); }
  void screenOut() override { log_.push_back(name + ".out"); }
  bool refreshes(const std::string&) const override { return open; }
  bool open = false;

 private:
  std::vector<std::string>& log_;
};

// A screen type with a name of its own, as the app's screens have.
class Menu : public Plain {
 public:
  static constexpr std::string_view kName = "Menu";
  explicit Menu(std::vector<std::string>& log) : Plain(std::string(kName), log) {}
};

TEST(ScreenSwitchTest, MakesTheRegisteredScreensInOrderAndFindsThemByName) {
  std::vector<std::string> log;
  AppManager m;
  for (const char* name : {"First", "Second", "Third"})
    m.registerScreen(name, [&log, name] { return std::make_unique<Plain>(name, log); });
  // A second factory for a name replaces the first and keeps its place.
  m.registerScreen("Second", [&log] {
    log.push_back("the second factory");
    return std::make_unique<Plain>("Second", log);
  });
  m.registerScreen(std::string(Menu::kName), [&log] { return std::make_unique<Menu>(log); });
  EXPECT_EQ(m.findScreen("First"), nullptr);  // nothing is made before makeScreens
  m.makeScreens();
  EXPECT_EQ(log, (std::vector<std::string>{"make First", "the second factory", "make Second",
                                           "make Third", "make Menu"}));

  EXPECT_EQ(&m.screen("Third"), m.findScreen("Third"));
  EXPECT_EQ(m.screen("Third").name, "Third");
  EXPECT_EQ(m.findScreen("Fourth"), nullptr);
  EXPECT_THROW(m.screen("Fourth"), std::logic_error);
  // By the type's own name, as that type; a screen of another type under the name is none.
  EXPECT_EQ(m.findScreen<Menu>(), m.findScreen("Menu"));
  m.putScreen(std::make_unique<Plain>("Menu", log));
  EXPECT_EQ(m.findScreen<Menu>(), nullptr);
  EXPECT_THROW(m.screen<Menu>(), std::logic_error);
}

TEST(ScreenSwitchTest, RefreshRebuildsWhatAsksInTheOrderOfRegistration) {
  test::ScratchDir dir;
  App a(test::testOptions(dir.path()));
  std::vector<std::string> log;
  AppManager& m = *a.mAppManager;
  for (const char* name : {"Browser", "Other", "Overlay"})
    m.registerScreen(name, [&log, name] { return std::make_unique<Plain>(name, log); });
  m.makeScreens();
  // A screen put in place of a made one takes its place in the order.
  auto overlay = std::make_unique<Plain>("Overlay", log);
  overlay->open = true;
  m.putScreen(std::move(overlay));
  auto browser = std::make_unique<Plain>("Browser", log);
  browser->open = true;
  m.putScreen(std::move(browser));
  log.clear();
  m.refreshScreen();
  EXPECT_EQ(log,
            (std::vector<std::string>{"Browser.out", "Browser.in", "Overlay.out", "Overlay.in"}));

  log.clear();
  m.changeScreen(m.screen("Browser"), "Other");
  EXPECT_EQ(a.g.mCurrentScreenName, "Other");
  EXPECT_EQ(log, (std::vector<std::string>{"Browser.out", "Other.in"}));
}

TEST(ScreenSwitchTest, TheFirstBackKeyHandlerThatHandlesTheKeyConsumesIt) {
  std::vector<int> asked;
  BackKeyHandlers back;
  EXPECT_FALSE(back.handle());
  for (int i = 1; i <= 4; ++i)
    back.add([&asked, i] {
      asked.push_back(i);
      return i == 2 || i == 4;
    });
  EXPECT_TRUE(back.handle());
  EXPECT_EQ(asked, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace vs
