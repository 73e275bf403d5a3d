/*
 * Each step() takes one frame through the timers, the posted calls and the hooks of every stage.
 * runFor() repeats it, sleeping only on a real clock; a virtual one jumps ahead without waiting.
 * quit_ is tested between frames, so a frame that has begun runs to its end.
 */
#include "platform/core/Loop.h"

#include <SDL.h>

namespace vs {

// timers_ refers to *clock_, so clock_ must stay declared before it; virtual_ does not own its
// clock.
Loop::Loop(std::unique_ptr<Clock> clock, VirtualClock* v)
    : clock_(std::move(clock)), virtual_(v), timers_(*clock_) {}

std::unique_ptr<Loop> Loop::makeVirtual() {
  auto c = std::make_unique<VirtualClock>();
  VirtualClock* raw = c.get();
  return std::unique_ptr<Loop>(new Loop(std::move(c), raw));
}

std::unique_ptr<Loop> Loop::makeReal() {
  return std::unique_ptr<Loop>(new Loop(std::make_unique<RealClock>(), nullptr));
}

void Loop::addHook(Stage stage, Hook hook) {
  hooks_[static_cast<std::size_t>(stage)].push_back(std::move(hook));
}

void Loop::post(std::function<void()> fn) { posted_.push_back(std::move(fn)); }

void Loop::runStage(Stage s) {
  // By index: a hook may add hooks.
  auto& hooks = hooks_[static_cast<std::size_t>(s)];
  for (std::size_t i = 0; i < hooks.size(); ++i)
    if (hooks[i]) hooks[i]();
}

void Loop::step() {
  if (virtual_) virtual_->advance(kFrameMs);
  ++frame_;
  runStage(Stage::Input);
  timers_.runDue();
  // Calls posted while these run wait for the next frame.
  std::vector<std::function<void()>> posted;
  posted.swap(posted_);
  for (auto& fn : posted) fn();
  runStage(Stage::Network);
  frames_.dispatch(FrameEvent{clock_->nowMs(), frame_});
  runStage(Stage::Physics);
  runStage(Stage::Collisions);
  runStage(Stage::Draw);
}

void Loop::runFor(double ms) {
  const double end = clock_->nowMs() + ms;
  // The slack absorbs rounding: 50 ms is three frames, and a sum a hair under 50 would otherwise
  // run a fourth.
  while (!quit_ && clock_->nowMs() + 1e-9 < end) {
    double frameStart = clock_->nowMs();
    step();
    if (!virtual_) {
      double spent = clock_->nowMs() - frameStart;
      if (spent < kFrameMs) SDL_Delay(static_cast<Uint32>(kFrameMs - spent));
    }
  }
}

void Loop::run() {
  while (!quit_) runFor(kFrameMs);
}

}  // namespace vs
