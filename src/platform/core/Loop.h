#pragma once
// The event loop: one thread, 60 frames per second. Each frame runs, in order: input, due
// timers, posted calls (answers of the platform's services), network progress, the frame
// event, the physics step, the queued collision events, then drawing.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/FrameEvents.h"
#include "platform/core/Timers.h"

namespace vs {

class Loop {
 public:
  enum class Stage { Input, Network, Physics, Collisions, Draw };
  using Hook = std::function<void()>;

  // A virtual loop owns a virtual clock that each frame advances by exactly 1000/60 ms.
  static std::unique_ptr<Loop> makeVirtual();
  static std::unique_ptr<Loop> makeReal();

  const Clock& clock() const { return *clock_; }
  double nowMs() const { return clock_->nowMs(); }
  bool isVirtual() const { return virtual_ != nullptr; }
  Timers& timers() { return timers_; }
  FrameEvents& frameEvents() { return frames_; }
  std::uint64_t frameCount() const { return frame_; }

  // Hooks of a stage run in the order they were added; one added while its stage runs
  // runs in the same pass.
  void addHook(Stage stage, Hook hook);
  // Runs fn on the event thread at the start of the next frame's service stage.
  void post(std::function<void()> fn);

  // One frame (on the virtual clock: advance first, then run).
  void step();
  // Virtual: steps until at least ms more have passed. Real: runs frames paced to 60 fps
  // until quit() or the time is up.
  void runFor(double ms);
  void run();  // real pacing until quit()
  void quit() { quit_ = true; }
  bool quitRequested() const { return quit_; }

 private:
  Loop(std::unique_ptr<Clock> clock, VirtualClock* v);
  void runStage(Stage s);

  std::unique_ptr<Clock> clock_;
  VirtualClock* virtual_;
  Timers timers_;
  FrameEvents frames_;
  // Per stage. A deque keeps each hook in place while a running one adds more, so hooks are
  // called where they lie, not copied.
  std::array<std::deque<Hook>, static_cast<std::size_t>(Stage::Draw) + 1> hooks_;
  std::vector<std::function<void()>> posted_;
  std::uint64_t frame_ = 0;
  bool quit_ = false;
};

}  // namespace vs
