#include <gtest/gtest.h>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "platform/widgets/ScrollView.h"

namespace vs {
namespace {

// A 640 x 700 view at the top of the screen over four pages (2560 wide), as a carousel.
struct ScrollViewTest : ::testing::Test {
  VirtualClock clock;
  Log log;
  Stage stage{clock, log, 640, 1136};
  Input input{stage, clock};
  Transitions tr{clock};
  std::vector<std::string> events;
  std::vector<double> xs;

  ScrollViewPtr make(bool bounce = false, bool hide = true) {
    ScrollViewOptions o;
    o.width = 640;
    o.height = 700;
    o.scrollWidth = 2560;
    o.scrollHeight = 700;
    o.verticalScrollDisabled = true;
    o.isBounceEnabled = bounce;
    o.hideBackground = hide;
    o.listener = [this](const ScrollEvent& e) {
      events.push_back(e.phase);
      xs.push_back(e.x);
      EXPECT_EQ(e.y, 0);
    };
    return ScrollView::create(input, tr, stage.root(), o);
  }
  void frame(double ms = 1000.0 / 60) {
    clock.advance(ms);
    tr.update(clock.nowMs());
  }
  // A finger from (x1, y) to (x2, y) in n moves, one frame apart; it rests for restMs before
  // lifting.
  void drag(double x1, double x2, double y = 300, int n = 10, double restMs = 0) {
    input.touch("began", 1, x1, y);
    for (int i = 1; i <= n; ++i) {
      frame();
      input.touch("moved", 1, x1 + (x2 - x1) * i / n, y + 5 * i);
    }
    if (restMs > 0) frame(restMs);
    input.touch("ended", 1, x2, y);
  }
};

TEST_F(ScrollViewTest, FollowsTheFingerHorizontallyOnlyAndReportsEachPhase) {
  auto sv = make();
  drag(500, 200, 300, 3, 500);
  EXPECT_EQ(events, (std::vector<std::string>{"began", "moved", "moved", "moved", "ended"}));
  EXPECT_EQ(xs, (std::vector<double>{0, -100, -200, -300, -300}));
  EXPECT_EQ(sv->contentX(), -300);
  EXPECT_EQ(sv->contentY(), 0);  // the finger also went down 15
  // The next drag starts from where the content is.
  events.clear();
  drag(600, 500, 300, 1, 500);
  EXPECT_EQ(sv->contentX(), -400);
}

TEST_F(ScrollViewTest, StopsAtItsEdgesWithoutBounce) {
  struct Case {
    double from, to, expected;
  } cases[] = {
      {100, 600, 0},                // already at the start: no further right
      {639, -10000, 640 - 2560.0},  // 2560 wide: the last page and no further
  };
  for (const auto& c : cases) {
    auto sv = make();
    drag(c.from, c.to, 300, 10, 500);
    EXPECT_EQ(sv->contentX(), c.expected) << c.from << " -> " << c.to;
    for (double x : xs) EXPECT_TRUE(x <= 0 && x >= 640 - 2560.0) << x;
    frame(1000);
    EXPECT_EQ(sv->contentX(), c.expected);
    sv->removeSelf();
    xs.clear();
  }
}

TEST_F(ScrollViewTest, BounceOverscrollsAtHalfSpeedAndSpringsBack) {
  auto sv = make(/*bounce=*/true);
  input.touch("began", 1, 100, 300);
  frame();
  input.touch("moved", 1, 200, 300);
  EXPECT_EQ(sv->contentX(), 50);
  frame(500);
  input.touch("ended", 1, 200, 300);
  frame(ScrollView::kSpringMs + 20);
  EXPECT_EQ(sv->contentX(), 0);
}

TEST_F(ScrollViewTest, AFlingGlidesOnWithoutEventsAndStaysInside) {
  auto sv = make();
  drag(600, 300, 300, 3);  // 100 per frame: a fast release
  const double released = sv->contentX();
  EXPECT_EQ(released, -300);
  const auto seen = events.size();
  frame(ScrollView::kGlideMs / 2);
  EXPECT_LT(sv->contentX(), released);
  frame(ScrollView::kGlideMs);
  EXPECT_EQ(sv->contentX(), 640 - 2560.0);  // would glide past the end; stops there
  EXPECT_EQ(events.size(), seen);
}

TEST_F(ScrollViewTest, ANewTouchStopsAGlide) {
  auto sv = make();
  drag(600, 400, 300, 2);
  frame(100);
  const double caught = sv->contentX();
  input.touch("began", 1, 300, 300);
  frame(ScrollView::kGlideMs);
  EXPECT_EQ(sv->contentX(), caught);
  input.touch("ended", 1, 300, 300);
}

TEST_F(ScrollViewTest, KeepsTheTouchWhenTheFingerLeavesTheView) {
  auto sv = make();
  auto below = stage.newRect(640, 436);
  below->setPosition(320, 700 + 218);
  int belowCalls = 0;
  below->addTouchListener([&](TouchEvent&) { return ++belowCalls, true; });
  input.touch("began", 1, 400, 300);
  input.touch("moved", 1, 300, 900);  // over the rectangle below the view
  input.touch("ended", 1, 300, 900);
  EXPECT_EQ(belowCalls, 0);
  EXPECT_EQ(events.back(), "ended");
  EXPECT_EQ(sv->contentX(), -100);
  // A touch that begins below the view is not the view's.
  events.clear();
  input.touch("began", 2, 300, 900);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(belowCalls, 1);
}

TEST_F(ScrollViewTest, ContentOutsideTheViewIsClippedAndTapsReachContent) {
  auto sv = make();
  auto page4 = stage.newRect(100, 100);
  sv->insert(page4);
  page4->setPosition(7 * 320, 300);  // on page 4, out of view
  int taps = 0;
  page4->addTapListener([&](TapEvent&) { return ++taps, true; });
  input.touch("began", 1, 320, 300);
  input.touch("ended", 1, 320, 300);
  EXPECT_EQ(taps, 0);
  sv->scrollToPosition(-1920, 0);
  input.touch("began", 1, 320, 300);
  input.touch("ended", 1, 320, 300);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(sv->contentX(), -1920);
}

TEST_F(ScrollViewTest, RemovedViewIgnoresTouchesAndEndsItsGlide) {
  auto sv = make();
  drag(600, 300, 300, 3);
  sv->removeSelf();
  EXPECT_EQ(tr.size(), 0u);
  events.clear();
  input.touch("began", 1, 300, 300);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(sv->view()->isRemoved());
}

}  // namespace
}  // namespace vs
