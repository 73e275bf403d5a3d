/*
 * Checks findVisibleText, which gives the position of the topmost visible text that equals the
 * label exactly, or nothing. The fixture sets up a bare stage without an App, and the tests put
 * texts at different positions so that the returned point tells which one was found.
 */
#include <gtest/gtest.h>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "shell/TapText.h"

namespace vs {
namespace {

struct TapTextTest : ::testing::Test {
  VirtualClock clock;
  Log log;
  // Built from the clock and the log, so it must be declared after them.
  Stage stage{clock, log, 640, 960};
  TextPtr text(const std::string& t, double x, double y, const GroupPtr& parent = nullptr) {
    auto obj = stage.newText(t, "Roboto-Regular", 20, parent);
    obj->setPosition(x, y);
    return obj;
  }
};

TEST_F(TapTextTest, FindsTheTopmostVisibleTextShowingExactlyTheLabel) {
  text("OK", 100, 100);
  text("OK", 200, 200);  // drawn later: on top
  text("OK please", 300, 300);
  auto p = findVisibleText(stage, "OK");
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->x, 200, 1e-9);
  EXPECT_NEAR(p->y, 200, 1e-9);
  // The native layer lies above every app layer.
  text("OK", 50, 50, stage.nativeLayer());
  EXPECT_NEAR(findVisibleText(stage, "OK")->x, 50, 1e-9);
  EXPECT_FALSE(findVisibleText(stage, "ok"));
}

TEST_F(TapTextTest, HiddenTransparentRemovedAndClippedTextsDoNotCount) {
  auto hidden = text("A", 10, 10);
  hidden->setVisible(false);
  auto clear = text("A", 20, 20);
  clear->setAlpha(0);
  auto group = stage.newGroup();
  text("A", 30, 30, group);
  group->setAlpha(0);
  auto gone = text("A", 40, 40);
  gone->removeSelf();
  auto clip = stage.newGroup();
  clip->setClip(Bounds{0, 0, 100, 100});
  // At x = 150 the text lies outside the clip, which ends at 100. The one added later at x = 50
  // lies inside and is found.
  text("A", 150, 50, clip);
  EXPECT_FALSE(findVisibleText(stage, "A"));
  text("A", 50, 50, clip);
  EXPECT_NEAR(findVisibleText(stage, "A")->x, 50, 1e-9);
}

}  // namespace
}  // namespace vs
