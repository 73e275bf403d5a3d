/*
 * Drives the frame loop, its timers, the frame listeners and the log, and checks what ran, how
 * often and in which order. Most tests make a virtual loop, register lambdas that write into
 * locals of the test, then move it by step() for one frame or runFor() for a stretch of
 * milliseconds, and compare the locals afterwards. The lambdas capture those locals by reference,
 * so the locals have to live as long as the loop is stepped. Frame events and the log are also
 * tried alone, without a loop.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Loop.h"

namespace vs {
namespace {

TEST(Loop, VirtualFramesAdvanceExactlyOneSixtieth) {
  auto loop = Loop::makeVirtual();
  std::vector<double> times;
  loop->frameEvents().add([&](const FrameEvent& e) { times.push_back(e.time); });
  loop->runFor(1000);
  ASSERT_EQ(times.size(), 60u);
  // The first frame already carries one frame's length as its time, not 0, so the sixtieth lands
  // on 1000 ms.
  EXPECT_DOUBLE_EQ(times.front(), kFrameMs);
  EXPECT_NEAR(times.back(), 1000.0, 1e-9);
}

TEST(Loop, StagesRunInFrameOrder) {
  auto loop = Loop::makeVirtual();
  std::vector<std::string> order;
  // Registered out of order on purpose: the frame decides the order, not registration.
  loop->addHook(Loop::Stage::Draw, [&] { order.push_back("draw"); });
  loop->addHook(Loop::Stage::Physics, [&] { order.push_back("physics"); });
  loop->addHook(Loop::Stage::Collisions, [&] { order.push_back("collisions"); });
  loop->addHook(Loop::Stage::Network, [&] { order.push_back("network"); });
  loop->addHook(Loop::Stage::Input, [&] { order.push_back("input"); });
  loop->frameEvents().add([&](const FrameEvent&) { order.push_back("frame"); });
  // A delay of 0 is due in the very next frame, so one step is enough to see the timer between
  // input and the posted calls.
  loop->timers().performWithDelay(0, [&](const TimerEvent&) { order.push_back("timer"); });
  loop->post([&] { order.push_back("posted"); });
  loop->step();
  EXPECT_EQ(order, (std::vector<std::string>{"input", "timer", "posted", "network", "frame",
                                             "physics", "collisions", "draw"}));
}

// A hook that adds hooks while it runs (many, so the storage grows under it) stays intact, and
// the hooks it added to its own stage run in the same pass, after it.
TEST(Loop, HooksAddedByARunningHookKeepItIntact) {
  auto loop = Loop::makeVirtual();
  std::vector<std::string> order;
  // The hook captures this text by value, so it lives in the hook's own storage. If that storage
  // were moved or freed while the hook runs, the second push_back would read a dead string.
  const std::string name = "first, with a name too long for the small-string buffer";
  bool added = false;
  loop->addHook(Loop::Stage::Physics, [&, name] {
    order.push_back(name);
    if (added) return;
    added = true;
    for (int i = 0; i < 100; ++i)
      loop->addHook(Loop::Stage::Physics, [&order, i] {
        if (i == 99) order.push_back("last added");
      });
    order.push_back(name + " again");  // its own captures are still there
  });
  loop->step();
  EXPECT_EQ(order, (std::vector<std::string>{name, name + " again", "last added"}));
  loop->step();
  // The second step adds two entries, the name (the hook then returns, as added is set) and "last
  // added": 3 + 2 = 5.
  EXPECT_EQ(order.size(), 5u);
}

TEST(Loop, CallPostedDuringFrameRunsNextFrame) {
  auto loop = Loop::makeVirtual();
  int ran = 0;
  // The inner call is posted while the first is being run. It waits a frame, so a call that posts
  // itself again cannot keep one frame going forever.
  loop->post([&] { loop->post([&] { ++ran; }); });
  loop->step();
  EXPECT_EQ(ran, 0);
  loop->step();
  EXPECT_EQ(ran, 1);
}

struct TimerCase {
  const char* what;
  double delay;
  int iterations;
  double runMs;
  int expectedFirings;
};

// GoogleTest finds this by the argument's namespace and prints the case's words instead of its raw
// bytes.
void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.what; }

class TimerCount : public ::testing::TestWithParam<TimerCase> {};

TEST_P(TimerCount, FiresAsOften) {
  const auto& c = GetParam();
  auto loop = Loop::makeVirtual();
  int fired = 0;
  loop->timers().performWithDelay(
      c.delay, [&](const TimerEvent&) { ++fired; }, c.iterations);
  loop->runFor(c.runMs);
  EXPECT_EQ(fired, c.expectedFirings) << c.what;
}

// A timer fires at most once a frame: a 1 ms period over 250 ms meets 15 frames of 16.67 ms and
// fires 15 times, not 250. Over 2000 ms there are 120 frames, but the iteration count ends it at
// 30.
INSTANTIATE_TEST_SUITE_P(
    Timers, TimerCount,
    ::testing::Values(TimerCase{"once after its delay", 300, 1, 1000, 1},
                      TimerCase{"not before its delay", 300, 1, 280, 0},
                      TimerCase{"a 1 ms period fires once per frame", 1, 30, 250, 15},
                      TimerCase{"30 repetitions then stop", 1, 30, 2000, 30},
                      TimerCase{"0 iterations repeats until cancelled", 100, 0, 1000, 10},
                      TimerCase{"1000 ms repeating", 1000, 0, 3000, 3}));

TEST(Timers, CancelFromOwnListenerStopsIt) {
  auto loop = Loop::makeVirtual();
  int fired = 0;
  // Declared before the timer is made so that the listener can capture it; it holds the real id by
  // the time the first frame runs.
  TimerId id = 0;
  id = loop->timers().performWithDelay(
      10,
      [&](const TimerEvent& e) {
        ++fired;
        EXPECT_EQ(e.source, id);
        if (e.count == 3) {
          EXPECT_TRUE(loop->timers().cancel(id));
        }
      },
      0);
  loop->runFor(1000);
  EXPECT_EQ(fired, 3);
  EXPECT_FALSE(loop->timers().isRunning(id));
  EXPECT_FALSE(loop->timers().cancel(id));  // cancelling a finished timer does nothing
}

TEST(Timers, ListenerCancellingAnotherDueTimerStopsIt) {
  auto loop = Loop::makeVirtual();
  int secondFired = 0;
  TimerId second = 0;
  // Both timers are due in the first frame, as 10 ms is less than 16.67 ms, so the cancel has to
  // work on a timer that is already due.
  loop->timers().performWithDelay(10, [&](const TimerEvent&) { loop->timers().cancel(second); });
  second = loop->timers().performWithDelay(10, [&](const TimerEvent&) { ++secondFired; });
  loop->runFor(100);
  EXPECT_EQ(secondFired, 0);
}

TEST(FrameEvents, AddAndRemoveDuringDispatch) {
  FrameEvents fe;
  std::vector<std::string> calls;
  ListenerId b = 0;
  fe.add([&](const FrameEvent&) {
    calls.push_back("a");
    fe.remove(b);  // b is later in this dispatch: it must not run
    fe.add([&](const FrameEvent&) { calls.push_back("new"); });
  });
  b = fe.add([&](const FrameEvent&) { calls.push_back("b"); });
  fe.dispatch({});
  EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
  calls.clear();
  fe.dispatch({});
  // The second dispatch runs "a" again, which adds one more listener; that one waits in its turn,
  // so "new" appears once and not twice.
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "new"}));
}

TEST(FrameEvents, ListenerRemovingItself) {
  FrameEvents fe;
  int runs = 0;
  ListenerId self = 0;
  self = fe.add([&](const FrameEvent&) {
    ++runs;
    fe.remove(self);
  });
  fe.dispatch({});
  fe.dispatch({});
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(fe.empty());
}

TEST(Log, CaptureAndSink) {
  Log log;
  std::vector<std::string> sunk;
  log.setSink([&](const std::string& l) { sunk.push_back(l); });
  log.setCapture(true);
  log.print("hello world");
  EXPECT_EQ(sunk, std::vector<std::string>{"hello world"});
  EXPECT_TRUE(log.contains("lo wo"));
  EXPECT_FALSE(log.contains("absent"));
}

}  // namespace
}  // namespace vs
