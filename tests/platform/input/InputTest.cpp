#include <gtest/gtest.h>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace vs {
namespace {

struct InputTest : ::testing::Test {
  VirtualClock clock;
  Log log;
  Stage stage{clock, log, 320, 480};
  Input input{stage, clock};
  std::vector<std::string> calls;

  RectPtr button(const std::string& name, double x, double y, bool handles,
                 GroupPtr parent = nullptr) {
    auto r = stage.newRect(100, 100, parent);
    r->setName(name);
    r->setPosition(x, y);
    r->addTouchListener([this, name, handles](TouchEvent& e) {
      calls.push_back(name + ":" + e.phase);
      return handles;
    });
    return r;
  }
};

TEST_F(InputTest, TopDownUntilHandled) {
  auto bottom = button("bottom", 100, 100, true);
  auto middle = button("middle", 100, 100, false);
  auto top = button("top", 100, 100, true);
  EXPECT_TRUE(input.touch("began", 1, 100, 100));
  EXPECT_EQ(calls, (std::vector<std::string>{"top:began"}));
  calls.clear();
  top->setVisible(false);
  input.touch("ended", 1, 100, 100);
  EXPECT_EQ(calls, (std::vector<std::string>{"middle:ended", "bottom:ended"}));
}

TEST_F(InputTest, InvisibleObjectsAreSkippedUnlessHitTestable) {
  input.setMultitouch(true);
  auto under = button("under", 100, 100, true);
  auto over = button("over", 100, 100, true);
  over->setAlpha(0);
  input.touch("began", 1, 100, 100);
  EXPECT_EQ(calls.back(), "under:began");
  over->setHitTestable(true);
  input.touch("began", 2, 100, 100);
  EXPECT_EQ(calls.back(), "over:began");

  // A child of an invisible group is skipped too.
  auto g = stage.newGroup();
  auto child = button("child", 100, 100, true, g);
  g->setVisible(false);
  input.touch("began", 3, 100, 100);
  EXPECT_EQ(calls.back(), "over:began");
}

TEST_F(InputTest, UnhandledTouchesReachTheAppWideListeners) {
  button("pass", 100, 100, false);
  std::vector<std::string> runtime;
  input.addTouchListener([&](TouchEvent& e) {
    runtime.push_back(e.phase);
    EXPECT_EQ(e.targetObject(), nullptr);
    return true;
  });
  EXPECT_TRUE(input.touch("began", 1, 100, 100));
  EXPECT_TRUE(input.touch("moved", 1, 300, 300));  // on nothing
  EXPECT_EQ(calls, (std::vector<std::string>{"pass:began"}));
  EXPECT_EQ(runtime, (std::vector<std::string>{"began", "moved"}));
}

TEST_F(InputTest, EventFields) {
  auto r = stage.newRect(100, 100);
  r->setPosition(100, 100);
  std::vector<TouchEvent> seen;
  r->addTouchListener([&](TouchEvent& e) {
    seen.push_back(e);
    return true;
  });
  clock.advance(1000);
  input.touch("began", 7, 90, 95);
  input.touch("moved", 7, 110, 120);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].id, 7);
  EXPECT_EQ(seen[1].x, 110);
  EXPECT_EQ(seen[1].xStart, 90);
  EXPECT_EQ(seen[1].yStart, 95);
  EXPECT_EQ(seen[1].time, 1000);
  EXPECT_EQ(seen[1].targetObject(), r);
}

TEST_F(InputTest, FocusSendsTheTouchToItsObjectAlone) {
  auto other = button("other", 250, 250, true);
  auto b = stage.newRect(100, 100);
  b->setPosition(100, 100);
  b->addTouchListener([&](TouchEvent& e) {
    calls.push_back("b:" + e.phase);
    if (e.phase == "began") input.setFocus(e.targetObject(), e.id);
    if (e.phase == "ended") input.setFocus(nullptr, e.id);
    return false;  // not handled: still no one else gets it
  });
  int runtime = 0;
  input.addTouchListener([&](TouchEvent&) { return ++runtime, true; });
  input.touch("began", 1, 100, 100);
  EXPECT_EQ(input.focus(1), b);
  input.touch("moved", 1, 250, 250);  // over "other"
  input.touch("ended", 1, 250, 250);
  EXPECT_EQ(calls, (std::vector<std::string>{"b:began", "b:moved", "b:ended"}));
  EXPECT_EQ(runtime, 1);  // only the unhandled "began"
  EXPECT_EQ(input.focus(1), nullptr);
  input.touch("began", 1, 250, 250);
  EXPECT_EQ(calls.back(), "other:began");
}

TEST_F(InputTest, FocusEndsWithTheTouchAndWithTheObject) {
  auto b = button("b", 100, 100, true);
  input.touch("began", 1, 100, 100);
  input.setFocus(b, 1);
  input.touch("ended", 1, 100, 100);
  EXPECT_EQ(input.focus(1), nullptr);  // released with the touch

  auto under = button("under", 100, 100, true);
  auto top = button("top", 100, 100, true);
  input.touch("began", 2, 100, 100);
  input.setFocus(top, 2);
  top->removeSelf();
  calls.clear();
  input.touch("moved", 2, 100, 100);
  EXPECT_EQ(calls, (std::vector<std::string>{"under:moved"}));
}

TEST_F(InputTest, TouchThatBeganElsewhereAndEndsOnAButton) {
  // The "Close" pattern: a button acts on "ended" only when it holds the focus.
  bool acted = false;
  bool focused = false;
  auto close = stage.newRect(100, 100);
  close->setPosition(100, 100);
  close->addTouchListener([&](TouchEvent& e) {
    if (e.phase == "began") {
      input.setFocus(e.targetObject(), e.id);
      focused = true;
    } else if (e.phase == "ended" && focused) {
      acted = true;
      input.setFocus(nullptr, e.id);
    }
    return true;
  });
  input.touch("began", 1, 300, 400);
  input.touch("moved", 1, 100, 100);
  input.touch("ended", 1, 100, 100);
  EXPECT_FALSE(acted);
}

TEST_F(InputTest, TapVersusDrag) {
  auto r = stage.newRect(100, 100);
  r->setPosition(100, 100);
  std::vector<int> taps;
  r->addTapListener([&](TapEvent& e) {
    taps.push_back(e.numTaps);
    EXPECT_EQ(e.targetObject(), r);
    return true;
  });
  input.touch("began", 1, 100, 100);
  input.touch("moved", 1, 108, 100);
  input.touch("ended", 1, 106, 100);
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_EQ(taps[0], 1);

  clock.advance(100);
  input.touch("began", 1, 100, 100);
  input.touch("ended", 1, 100, 100);
  ASSERT_EQ(taps.size(), 2u);
  EXPECT_EQ(taps[1], 2);  // a double tap

  clock.advance(1000);
  input.touch("began", 1, 100, 100);
  input.touch("moved", 1, 120, 100);  // a drag, even when it comes back
  input.touch("ended", 1, 100, 100);
  EXPECT_EQ(taps.size(), 2u);

  input.touch("began", 1, 100, 100);
  input.touch("cancelled", 1, 100, 100);
  EXPECT_EQ(taps.size(), 2u);

  // Began elsewhere: no tap on r.
  int runtimeTaps = 0;
  input.addTapListener([&](TapEvent&) { return ++runtimeTaps, true; });
  input.touch("began", 1, 300, 300);
  input.touch("ended", 1, 300, 300);
  EXPECT_EQ(taps.size(), 2u);
  EXPECT_EQ(runtimeTaps, 1);
}

TEST_F(InputTest, TapsAndTouchesAreIndependent) {
  // A rect with both: the touch listener handling "ended" does not stop the tap.
  auto r = button("r", 100, 100, true);
  int taps = 0;
  r->addTapListener([&](TapEvent&) { return ++taps, true; });
  input.touch("began", 1, 100, 100);
  input.touch("ended", 1, 100, 100);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"r:began", "r:ended"}));
}

TEST_F(InputTest, MultitouchOffDeliversOnlyTheFirstTouch) {
  button("b", 100, 100, true);
  input.touch("began", 1, 100, 100);
  EXPECT_FALSE(input.touch("began", 2, 100, 100));
  EXPECT_FALSE(input.touch("moved", 2, 100, 100));
  input.touch("ended", 1, 100, 100);
  input.touch("ended", 2, 100, 100);
  EXPECT_EQ(calls, (std::vector<std::string>{"b:began", "b:ended"}));
  calls.clear();

  input.setMultitouch(true);
  input.touch("began", 1, 100, 100);
  input.touch("began", 2, 100, 100);
  input.touch("ended", 2, 100, 100);
  EXPECT_EQ(calls, (std::vector<std::string>{"b:began", "b:began", "b:ended"}));
  EXPECT_EQ(input.activeTouches(), 1u);
}

TEST_F(InputTest, SecondFingerDoesNotReleaseTheFirstFingersFocus) {
  input.setMultitouch(true);
  auto b = stage.newRect(100, 100);
  b->setPosition(100, 100);
  std::vector<std::string> released;
  b->addTouchListener([&](TouchEvent& e) {
    if (e.phase == "began" && !input.focus(1) && e.id == 1) input.setFocus(b, e.id);
    if (e.phase == "ended" && input.focus(e.id) == b) released.push_back(std::to_string(e.id));
    return true;
  });
  input.touch("began", 1, 100, 100);
  input.touch("began", 2, 110, 110);
  input.touch("ended", 2, 110, 110);
  EXPECT_TRUE(released.empty());
  input.touch("ended", 1, 100, 100);
  EXPECT_EQ(released, (std::vector<std::string>{"1"}));
}

TEST_F(InputTest, ListenersAddedOrRemovedDuringDispatch) {
  auto r = stage.newRect(100, 100);
  r->setPosition(100, 100);
  int a = 0, b = 0, added = 0;
  ListenerId idb = 0;
  r->addTouchListener([&](TouchEvent&) {
    ++a;
    r->removeTouchListener(idb);  // b must not run this time
    r->addTouchListener([&](TouchEvent&) { return ++added, false; });
    return false;
  });
  idb = r->addTouchListener([&](TouchEvent&) { return ++b, false; });
  input.touch("began", 1, 100, 100);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(added, 0);  // added during dispatch: runs from the next event
  input.touch("ended", 1, 100, 100);
  EXPECT_EQ(added, 1);

  // An object removed by a listener above it gets nothing.
  auto under = button("under", 100, 100, false);
  auto top = stage.newRect(100, 100);
  top->setPosition(100, 100);
  top->addTouchListener([&](TouchEvent&) {
    under->removeSelf();
    top->removeSelf();
    return false;
  });
  calls.clear();
  input.touch("began", 1, 100, 100);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(a, 3);  // r, below both, still gets it

  // App-wide listeners removing themselves.
  ListenerId self = 0;
  int runs = 0;
  self = input.addTouchListener([&](TouchEvent&) {
    ++runs;
    input.removeTouchListener(self);
    return false;
  });
  input.touch("ended", 1, 300, 400);
  input.touch("began", 1, 300, 400);
  EXPECT_EQ(runs, 1);
}

TEST_F(InputTest, GroupsReceiveTouchesThroughTheirChildren) {
  auto g = stage.newGroup();
  g->addTouchListener([&](TouchEvent& e) {
    calls.push_back("group:" + e.phase);
    return true;
  });
  button("child", 100, 100, false, g);
  input.touch("began", 1, 100, 100);
  input.touch("ended", 1, 300, 400);
  EXPECT_EQ(calls, (std::vector<std::string>{"child:began", "group:began"}));
}

TEST_F(InputTest, NativeLayerIsAboveTheRoot) {
  button("app", 100, 100, true);
  button("native", 100, 100, true, stage.nativeLayer());
  input.touch("began", 1, 100, 100);
  EXPECT_EQ(calls, (std::vector<std::string>{"native:began"}));
}

TEST_F(InputTest, KeysMapEscapeToBack) {
  std::vector<std::string> keys;
  auto id = input.addKeyListener([&](KeyEvent& e) {
    keys.push_back(e.keyName + ":" + e.phase);
    return e.keyName == "back";
  });
  EXPECT_TRUE(input.key("escape", "down"));
  EXPECT_FALSE(input.key("a", "up"));
  EXPECT_EQ(keys, (std::vector<std::string>{"back:down", "a:up"}));
  input.removeKeyListener(id);
  EXPECT_FALSE(input.key("back", "down"));
}

TEST_F(InputTest, ResizeThroughTheStage) {
  int n = 0;
  input.addResizeListener([&](const ResizeEvent& e) {
    ++n;
    EXPECT_EQ(e.width, 480);
  });
  stage.rotate();
  EXPECT_EQ(n, 1);
}

TEST_F(InputTest, AccelerometerAtTheInterval) {
  std::vector<AccelerometerEvent> seen;
  auto id = input.addAccelerometerListener([&](const AccelerometerEvent& e) { seen.push_back(e); });
  input.setAccelerometerInterval(10);
  for (int i = 0; i < 60; ++i) {  // one second of frames
    clock.advance(kFrameMs);
    input.update(clock.nowMs());
  }
  EXPECT_NEAR(static_cast<double>(seen.size()), 10, 1);
  input.setGravity(0.5, -0.5, 0);
  clock.advance(200);
  input.update(clock.nowMs());
  EXPECT_EQ(seen.back().xGravity, 0.5);
  EXPECT_EQ(seen.back().xInstant, 0.5);
  EXPECT_FALSE(seen.back().isShake);

  input.setAccelerometerInterval(30);
  seen.clear();
  for (int i = 0; i < 60; ++i) {
    clock.advance(kFrameMs);
    input.update(clock.nowMs());
  }
  EXPECT_NEAR(static_cast<double>(seen.size()), 30, 1);

  AccelerometerEvent shake;
  shake.xGravity = 1;
  shake.xInstant = 2;
  shake.isShake = true;
  input.accelerometer(shake);
  EXPECT_TRUE(seen.back().isShake);
  EXPECT_EQ(input.xGravity(), 1);

  input.removeAccelerometerListener(id);
  seen.clear();
  clock.advance(1000);
  input.update(clock.nowMs());
  EXPECT_TRUE(seen.empty());
}

TEST_F(InputTest, SystemEvents) {
  std::string type;
  input.addSystemListener([&](const SystemEvent& e) { type = e.type; });
  input.system("applicationResume");
  EXPECT_EQ(type, "applicationResume");
}

}  // namespace
}  // namespace vs
