/*
 * Checks transitions that move an object's properties to target values over time. Transitions
 * reads the start time from the shared clock when to is called, and update then sets the
 * properties for the time it is given, calls the completion callback at the end and drops the
 * entry. The step helper therefore advances the clock first and passes the new time to update. A
 * transition ends without its callback when it is cancelled or its object is removed.
 */
#include <gtest/gtest.h>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "platform/display/Transition.h"

namespace vs {
namespace {

struct TransitionTest : ::testing::Test {
  VirtualClock clock;
  Log log;
  Stage stage{clock, log};
  Transitions tr{clock};
  void step(double ms) {
    clock.advance(ms);
    tr.update(clock.nowMs());
  }
};

TEST_F(TransitionTest, MovesLinearlyAndCompletes) {
  auto r = stage.newRect(10, 10);
  r->setPosition(0, 0);
  int done = 0;
  auto id = tr.to(r, TransitionParams{.time = 100, .x = 100, .alpha = 0.5},
                  [&](const DisplayObjectPtr& o) {
                    ++done;
                    EXPECT_EQ(o, r);
                  });
  EXPECT_TRUE(tr.isRunning(id));
  step(50);
  // Halfway, x is 50 of 100 and alpha has gone from 1 to 0.75. Properties not named in the
  // parameters, such as y, stay untouched.
  EXPECT_NEAR(r->x(), 50, 1e-9);
  EXPECT_NEAR(r->alpha(), 0.75, 1e-9);
  EXPECT_EQ(r->y(), 0);
  step(60);
  // The time is now 110 of 100 ms, and the values stop exactly at their targets rather than
  // running past them.
  EXPECT_EQ(r->x(), 100);
  EXPECT_EQ(r->alpha(), 0.5);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(tr.isRunning(id));
  step(100);
  EXPECT_EQ(done, 1);
}

TEST_F(TransitionTest, DelayStartsFromTheValuesAtTheStart) {
  auto r = stage.newRect(10, 10);
  tr.to(r, TransitionParams{.time = 100, .delay = 100, .y = 200});
  step(50);
  r->setY(100);  // changed before the delay ends
  step(50);
  EXPECT_EQ(r->y(), 100);
  step(50);
  // The start value is taken when the delay ends, so y runs from 100 to 200 and is 150 halfway;
  // with the value at the call it would be 100.
  EXPECT_NEAR(r->y(), 150, 1e-9);
}

TEST_F(TransitionTest, EasingOutQuad) {
  auto r = stage.newRect(10, 10);
  tr.to(r, TransitionParams{.time = 100, .x = 100, .ease = Ease::OutQuad});
  step(50);
  // OutQuad at half the time gives 1 - 0.5 * 0.5 = 0.75.
  EXPECT_NEAR(r->x(), 75, 1e-9);
  EXPECT_EQ(applyEase(Ease::InQuad, 0.5), 0.25);
  // An easing has to start at 0 and finish at 1, or the object would jump at either end.
  for (Ease e : {Ease::Linear, Ease::InOutQuad, Ease::OutExpo, Ease::InOutSine, Ease::OutCubic}) {
    EXPECT_NEAR(applyEase(e, 0), 0, 1e-9);
    EXPECT_NEAR(applyEase(e, 1), 1, 1e-9);
  }
}

TEST_F(TransitionTest, CancelAndRemovedObjectsEndSilently) {
  auto a = stage.newRect(10, 10);
  auto b = stage.newRect(10, 10);
  int done = 0;
  auto ida = tr.to(a, TransitionParams{.time = 100, .x = 100}, [&](auto&) { ++done; });
  tr.to(b, TransitionParams{.time = 100, .x = 100}, [&](auto&) { ++done; });
  step(10);
  EXPECT_TRUE(tr.cancel(ida));
  EXPECT_FALSE(tr.cancel(ida));
  b->removeSelf();
  step(200);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(tr.size(), 0u);
  // Cancelling leaves the object where the last update put it, 10 ms into 100.
  EXPECT_NEAR(a->x(), 10, 1e-9);
  // A removed object is refused at once, with id 0.
  EXPECT_EQ(tr.to(b, TransitionParams{.x = 5}), 0u);
}

TEST_F(TransitionTest, OnCompleteMayStartAndCancelTransitions) {
  auto a = stage.newRect(10, 10);
  auto b = stage.newRect(10, 10);
  TransitionId idb = tr.to(b, TransitionParams{.time = 100, .x = 100});
  // With a time of 0 the transition completes in the next update, so this callback cancels and
  // adds entries while update is going through them. The new transition begins at x 10 and does
  // not move in that same update.
  tr.to(a, TransitionParams{.time = 0, .x = 10}, [&](const DisplayObjectPtr& o) {
    tr.cancel(idb);
    tr.to(o, TransitionParams{.time = 100, .x = 0});
  });
  step(1);
  EXPECT_EQ(a->x(), 10);
  EXPECT_FALSE(tr.isRunning(idb));
  step(100);
  EXPECT_EQ(a->x(), 0);
}

}  // namespace
}  // namespace vs
